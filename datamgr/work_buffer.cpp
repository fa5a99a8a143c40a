#include "datamgr/work_buffer.h"

#include <algorithm>

#include "common/dirs.h"
#include "common/fileio.h"
#include "datamgr/state.h"

namespace datamgr {

namespace {

// The size of a dictionary: the data dir's copy, or the install dir's when
// that one is missing or tiny.
long dictionary_size(long data, long install) {
  const long size = std::max(data, 0L);
  return size <= kSmallDictionary ? std::max({size, install, 0L}) : size;
}

}  // namespace

WorkBufferSize work_buffer_size(const DictionarySizes& s) {
  const long largest = std::max(dictionary_size(s.wubi_data, s.wubi_install),
                                dictionary_size(s.pinyin_data, s.pinyin_install));
  WorkBufferSize size;
  size.czsize = 2 * std::max(largest, kMinDictionarySize);
  size.total = size.czsize + kWorkBufferExtra;
  return size;
}

long getmemwjcd() {
  DictionarySizes sizes;
  sizes.wubi_data = get_file_size(data_path("lumocyzk.zvd"));
  sizes.wubi_install = get_file_size(install_path("lumocyzk.zvd"));
  sizes.pinyin_data = get_file_size(data_path("lumopyck.zvd"));
  sizes.pinyin_install = get_file_size(install_path("lumopyck.zvd"));
  const WorkBufferSize size = work_buffer_size(sizes);
  czsize0 = size.czsize;
  dhzsize = kSingleCharacterArea;
  return size.total;
}

}  // namespace datamgr
