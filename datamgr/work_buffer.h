// The work buffer `lpstr0`: one block allocated at start, laid out anew by
// every task, as large as twice the larger phrase dictionary (at least
// 1 MiB) plus a fixed 480,512 bytes of smaller areas.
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
// returns the buffer size in bytes.
long getmemwjcd();

// Allocates lpstr0 of getmemwjcd() bytes; false when that fails.
bool allocate_work_buffer();
// Frees lpstr0.
void free_work_buffer();

}  // namespace datamgr
