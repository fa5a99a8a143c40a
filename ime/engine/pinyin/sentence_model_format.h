// Layout of the Pinyin sentence model "pyjzmx.dat", the word table that the
// composed sentence is scored from. Read by the engine through mmap and
// checked by the validator; written by gen_pinyin_lm.
//
//   header (32 bytes, little-endian):
//     0  char[4] "PYLM"
//     4  u32     format version (1)
//     8  u32     entry count
//    12  u32     offset of the entry array (32)
//    16  u32     offset of the text area
//    20  u32     size of the text area
//    24  u32     byte sum of everything after the header
//    28  u32     0
//   entry (8 bytes): u32 offset into the text area, u8 syllables (1..8),
//     u8 0, u16 cost. At the text offset: the syllable codes (2 bytes each,
//     zero-initial codes written with 'o') followed by as many GB characters.
//   Entries are sorted by (codes as a byte string, cost, text): all words of
//   one reading stand together, cheapest first, and the readings that extend
//   a code string follow it, so one search tells whether any word starts so.
//   cost = round(100 * -ln p(word)), p from the word counts; lower is likelier.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sentence_model_format {

inline constexpr char kMagic[4] = {'P', 'Y', 'L', 'M'};
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kEntrySize = 8;
inline constexpr std::size_t kMaxSyllables = 8;
inline constexpr char kFileName[] = "pyjzmx.dat";

}  // namespace sentence_model_format
