// "lumoszsj.zvd": the special-symbol table behind the symbol pages of the
// semicolon state. 16-bit entries (lead byte low); the pages end at the
// first entry of 0x9FFF or less, so every symbol needs a trail byte of
// 0xA0 or more - all GB2312 symbols have one.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/source/gbk_map.h"

inline constexpr std::size_t kSymbolTableSize = 1280;
inline constexpr std::size_t kSymbolTableEntries = kSymbolTableSize / 2;
inline constexpr unsigned kSymbolTableEnd = 0x9FFF;

// The symbol rows, most used first: punctuation and signs, numbered forms,
// Greek, Pinyin and Zhuyin, box drawing, Cyrillic, Hiragana, Katakana.
inline constexpr unsigned char kSymbolRows[] = {0xA1, 0xA2, 0xA6, 0xA8, 0xA9, 0xA7, 0xA4, 0xA5};

// Every assigned symbol of those rows with a trail byte of 0xA1 or more,
// in row order, as far as the table holds them. The ideographic space
// (A1A1) is left out: it would look like an empty candidate.
inline std::vector<GbChar> special_symbols(const GbkMap& map) {
  std::vector<GbChar> out;
  for (unsigned char lead : kSymbolRows) {
    for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
      const GbChar c = make_gb(lead, static_cast<unsigned char>(trail));
      if (c == make_gb(0xA1, 0xA1) || map.unicode_of(c) == 0) continue;
      if (out.size() == kSymbolTableEntries) return out;
      out.push_back(c);
    }
  }
  return out;
}

inline std::string pack_symbol_table(const std::vector<GbChar>& symbols) {
  if (symbols.size() > kSymbolTableEntries) throw std::invalid_argument("too many symbols");
  std::string out;
  for (GbChar c : symbols) {
    if (c <= kSymbolTableEnd) throw std::invalid_argument("symbol would end the table early");
    out += static_cast<char>(gb_lead_of(c));
    out += static_cast<char>(gb_trail_of(c));
  }
  out.resize(kSymbolTableSize, '\0');
  return out;
}
