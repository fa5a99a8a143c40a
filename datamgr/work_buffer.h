// The sizes of the tasks' work areas, measured at start: the phrase
// dictionary's area `czsize0` (twice the larger phrase dictionary, at least
// 1 MiB) and the character lists' `dhzsize`. The tasks hold their areas
// themselves for the length of a run; no block (`lpstr0` of the original
// design: the sum of the areas plus a fixed 480,512 bytes) is kept for the
// life of the program, where most starts run no task at all.
#pragma once

#include <cstddef>

namespace datamgr {

inline constexpr long kMinDictionarySize = 524288;
inline constexpr long kWorkBufferExtra = 0x75500;
inline constexpr long kSingleCharacterArea = 65536;
// A data-dir dictionary this small counts as missing: the install dir's is
// measured instead.
inline constexpr long kSmallDictionary = 4999;

// The dictionary sizes the buffer depends on (negative: missing).
struct DictionarySizes {
  long wubi_data = -1;
  long wubi_install = -1;
  long pinyin_data = -1;
  long pinyin_install = -1;
};
// The buffer size and czsize0 for these sizes.
struct WorkBufferSize {
  long czsize = 0;
  long total = 0;
};
WorkBufferSize work_buffer_size(const DictionarySizes& sizes);

// Measures "lumocyzk.zvd" and "lumopyck.zvd", sets czsize0 and dhzsize and
// returns the size the whole work buffer would have.
long getmemwjcd();

}  // namespace datamgr
