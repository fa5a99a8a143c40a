// Layout of the Pinyin sentence model "pyjzmx.dat", the word table that the
// composed sentence is scored from. Read by the engine through mmap and
// checked by the validator; written by gen_pinyin_lm.
//
//   header (48 bytes, little-endian):
//     0  char[4] "PYLM"
//     4  u32     format version (4)
//     8  u32     entry count
//    12  u32     offset of the entry array (48 + the initials table)
//    16  u32     offset of the text area
//    20  u32     size of the text area
//    24  u32     byte sum of everything after the header
//    28  u32     offset of the word-pair array (after the text area)
//    32  u32     word-pair count
//    36  u32     offset of the context array (after the word pairs)
//    40  u32     context count
//    44  u32     word-triple count (the triple array follows the contexts)
//   initials table, right after the header: 26 u32, the entry of the
//     cheapest one-syllable word of each initial code 'a'..'z', then 26 x 26
//     u32, the entry of the cheapest two-syllable word of each two initial
//     codes (first initial major); kNoWord where there is none. The cheaper
//     of equals is the earlier entry.
//   entry (16 bytes): u32 offset into the text area, u8 syllables (1..8),
//     u8 back-off / 4 (what any word not listed in a pair after this one
//     costs more than alone), u16 cost, u32 index of its first word pair
//     (the next entry's is the end of its pairs; the last entry's, the pair
//     count), u32 index of its first context (likewise, up to the context
//     count). At the text offset: the syllable codes (2 bytes each,
//     zero-initial codes written with 'o') followed by as many GB characters.
//   Everything the reader needs is in the file as written: opening it walks
//   nothing, and each record is checked as it is read.
//   Entries are sorted by (codes as a byte string, cost, text): all words of
//   one reading stand together, cheapest first, and the readings that extend
//   a code string follow it, so one search tells whether any word starts so.
//   cost = round(100 * -ln p(word)); lower is likelier.
//   word pair (5 bytes), among the pairs of its first word's entry: u24
//     entry of the second word, i16 change of the second word's cost when
//     it follows the first (100 * ln p(second) / p(second | first)), sorted
//     by the second; a pair not listed costs the first word's back-off.
//   context (11 bytes): u24 entry of the first word, u24 entry of the
//     second, i16 back-off (what any third word not listed after the two
//     costs more than right after the second alone), u24 index of its
//     first triple (the next context's is the end of its triples; the
//     last context's, the triple count); sorted by the two entries.
//   word triple (5 bytes): u24 entry of the third word, i16 change of its
//     cost after the context's two words against its cost right after the
//     second alone (100 * ln p(third | second) / p(third | first second)),
//     sorted by entry within the context; listed where it differs clearly
//     from the context's back-off.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sentence_model_format {

inline constexpr char kMagic[4] = {'P', 'Y', 'L', 'M'};
inline constexpr std::uint32_t kVersion = 4;
inline constexpr std::size_t kHeaderSize = 48;
inline constexpr std::size_t kInitials = 26;
inline constexpr std::size_t kInitialsSize = 4 * (kInitials + kInitials * kInitials);
inline constexpr std::uint32_t kNoWord = 0xFFFFFFFFu;
inline constexpr std::size_t kPairSize = 5;
inline constexpr std::size_t kContextSize = 11;
inline constexpr std::size_t kTripleSize = 5;
// Entries and triples are counted in 24 bits where a record names them.
inline constexpr std::size_t kMaxRecords = std::size_t{1} << 24;
inline constexpr std::size_t kEntrySize = 16;
inline constexpr std::size_t kMaxSyllables = 8;
inline constexpr char kFileName[] = "pyjzmx.dat";

}  // namespace sentence_model_format
