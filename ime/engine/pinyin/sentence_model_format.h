// Layout of the Pinyin sentence model "pyjzmx.dat", the word table that the
// composed sentence is scored from. Read by the engine through mmap and
// checked by the validator; written by gen_pinyin_lm.
//
//   header (40 bytes, little-endian):
//     0  char[4] "PYLM"
//     4  u32     format version (2)
//     8  u32     entry count
//    12  u32     offset of the entry array (40)
//    16  u32     offset of the text area
//    20  u32     size of the text area
//    24  u32     byte sum of everything after the header
//    28  u32     offset of the word-pair array (after the text area)
//    32  u32     word-pair count
//    36  u32     0
//   entry (8 bytes): u32 offset into the text area, u8 syllables (1..8),
//     u8 back-off / 4 (what any word not listed in a pair after this one
//     costs more than alone), u16 cost. At the text offset: the syllable codes (2 bytes each,
//     zero-initial codes written with 'o') followed by as many GB characters.
//   Entries are sorted by (codes as a byte string, cost, text): all words of
//   one reading stand together, cheapest first, and the readings that extend
//   a code string follow it, so one search tells whether any word starts so.
//   cost = round(100 * -ln p(word)); lower is likelier.
//   word pair (10 bytes): u32 entry of the first word, u32 entry of the
//     second, i16 change of the second word's cost when it follows the
//     first (100 * ln p(second) / p(second | first)), sorted by the two
//     entries; a pair not listed costs the first word's back-off.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sentence_model_format {

inline constexpr char kMagic[4] = {'P', 'Y', 'L', 'M'};
inline constexpr std::uint32_t kVersion = 2;
inline constexpr std::size_t kHeaderSize = 40;
inline constexpr std::size_t kPairSize = 10;
inline constexpr std::size_t kEntrySize = 8;
inline constexpr std::size_t kMaxSyllables = 8;
inline constexpr char kFileName[] = "pyjzmx.dat";

}  // namespace sentence_model_format
