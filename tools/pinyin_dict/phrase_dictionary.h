// Layout of the Pinyin phrase dictionary "lumopyck.zvd" (before scrambling):
//
//   "PY", then 27 u32 offsets from the file start: the blocks of the initial
//   codes 'a'..'z' and the end of the file.
//   A block: its upper-case letter twice, five u32 offsets from the block
//   start (first 2-, 3-, 4- and 5+-character phrase, end of the block), then
//   the entries: a GB phrase followed by a two-byte weight, low byte first,
//   each byte 0..63 so that it can never be read as part of a character.
//   Each length section is in descending weight order; the engine keeps that
//   order when it learns.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "tools/source/output.h"

namespace pinyin_dict {

inline constexpr std::size_t kHeaderSize = 2 + 27 * 4;     // 110
inline constexpr std::size_t kBlockHeaderSize = 2 + 5 * 4;  // 22
inline constexpr int kLengthSections = 4;                   // 2, 3, 4, 5+ characters
// Weights use both bytes up to 63. The shipped ones stop the high byte at
// 47, so that a phrase chosen often still gains (each choice adds one to the
// high byte) before its section has to be aged at 63.
inline constexpr unsigned kWeightByteLimit = 64;
inline constexpr unsigned kShippedHighLimit = 48;
inline constexpr unsigned kMaxWeightUnits = kShippedHighLimit * kWeightByteLimit - 1;  // 3071

struct DictPhrase {
  std::string gb;      // GB2312 characters only
  unsigned units = 1;  // weight in units: high byte * 64 + low byte
  long frequency = 0;  // tie-break, higher first
};

using LetterBlocks = std::array<std::vector<DictPhrase>, 26>;

// The stored u16: low byte = units % 64, high byte = units / 64.
inline std::uint16_t stored_weight(unsigned units) {
  units = std::min(units, kWeightByteLimit * kWeightByteLimit - 1);
  return static_cast<std::uint16_t>((units % kWeightByteLimit) | ((units / kWeightByteLimit) << 8));
}

// Frequencies on a log scale: the most frequent phrase gets kMaxWeightUnits,
// every phrase at least 1.
inline unsigned weight_units(long frequency, long max_frequency) {
  if (frequency <= 0 || max_frequency <= 0) return 1;
  const double share = std::log1p(static_cast<double>(frequency)) / std::log1p(static_cast<double>(max_frequency));
  const long units = std::lround(share * kMaxWeightUnits);
  return static_cast<unsigned>(std::clamp(units, 1L, static_cast<long>(kMaxWeightUnits)));
}

// Section index of a phrase of n characters (n >= 2).
inline int length_section(std::size_t chars) { return chars >= 5 ? 3 : static_cast<int>(chars) - 2; }

// Engine order inside a section: weight first, then frequency, then the
// GB bytes so that the output never depends on the input order.
inline bool comes_before(const DictPhrase& a, const DictPhrase& b) {
  return std::make_tuple(-static_cast<long>(a.units), -a.frequency, a.gb) <
         std::make_tuple(-static_cast<long>(b.units), -b.frequency, b.gb);
}

inline void set_u32(std::string& out, std::size_t at, std::size_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The plain dictionary image. Phrases must be 2+ GB characters (even byte
// length, every byte above 0x7F); a block may be empty but is always there.
inline std::string build_dictionary(const LetterBlocks& blocks) {
  std::string out = "PY";
  out.resize(kHeaderSize, '\0');
  for (int letter = 0; letter < 26; ++letter) {
    const std::size_t block = out.size();
    set_u32(out, 2 + 4 * letter, block);
    out += static_cast<char>('A' + letter);
    out += static_cast<char>('A' + letter);
    out.resize(block + kBlockHeaderSize, '\0');
    std::array<std::vector<const DictPhrase*>, kLengthSections> sections;
    for (const DictPhrase& p : blocks[letter]) {
      if (p.gb.size() < 4 || p.gb.size() % 2 != 0) throw std::invalid_argument("phrase of fewer than two characters");
      for (unsigned char b : p.gb)
        if (b < 0x80) throw std::invalid_argument("phrase byte below 0x80");
      sections[length_section(p.gb.size() / 2)].push_back(&p);
    }
    for (int s = 0; s < kLengthSections; ++s) {
      set_u32(out, block + 2 + 4 * s, out.size() - block);
      auto& list = sections[s];
      std::sort(list.begin(), list.end(), [](const DictPhrase* a, const DictPhrase* b) { return comes_before(*a, *b); });
      for (const DictPhrase* p : list) {
        out += p->gb;
        put_u16(out, stored_weight(p->units));
      }
    }
    set_u32(out, block + 2 + 4 * kLengthSections, out.size() - block);
  }
  set_u32(out, 2 + 4 * 26, out.size());
  return out;
}

}  // namespace pinyin_dict
