/*
 * Edits the data block in place: raw spans at block offsets, tables given by pointer and size, and
 * the dictionary text, whose length is kept in lmmem0.dict_len. An edit is checked whole, then the
 * bytes move, then the write is counted, so a refused edit leaves bytes and counters alone. The
 * dictionary and order-list forms of move-to-front both end in block_move_to_front, which counts
 * for them.
 */
#include "common/block_writes.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "common/datablock.h"
#include "common/datablock_layout.h"
#include "common/debuglog.h"

namespace {

std::atomic<std::uint64_t> write_version{0};
std::atomic<std::uint64_t> texts_version{0};

// Whether [offset, offset + length) lies inside the block.
bool inside_block(char* base, std::uint64_t offset, std::uint64_t length) {
  // The sum is taken in 64 bits: offset 0xFFFFFFF0 with length 0x20 gives 0x100000010, where a
  // 32-bit sum would wrap to 0x10 and pass.
  return base && offset + length <= memj.load();
}

char* dictionary(char* base) { return base + lmmem0.dict_off; }

// Bytes of the dictionary area: the text, its two closing NULs and the room
// to grow, up to the working area behind it.
std::uint32_t dictionary_area() {
  return lmmem0.work_off > lmmem0.dict_off ? lmmem0.work_off - lmmem0.dict_off : 0;
}

constexpr std::uint32_t kTextEnd = 2;  // the NULs after the dictionary text

// dict_insert_front relies on this before it subtracts dict_len and the two NULs from the area:
// 100 bytes holding 90 of text leave 8 for an entry.
bool dictionary_usable(char* base) {
  return inside_block(base, lmmem0.dict_off, dictionary_area()) &&
         lmmem0.dict_len + kTextEnd <= dictionary_area();
}

void end_dictionary_text(char* base) {
  std::memset(dictionary(base) + lmmem0.dict_len, 0, kTextEnd);
}

}  // namespace

std::uint64_t block_write_version() { return write_version.load(); }
void note_block_written() {
  ++write_version;
  ++texts_version;
}
void note_tables_written() { ++write_version; }

std::uint64_t article_texts_version() { return texts_version.load(); }
void note_article_texts_written() { ++texts_version; }

bool block_write(char* base, std::uint32_t offset, const void* data, std::size_t length) {
  if (!inside_block(base, offset, length) || (!data && length)) return false;
  std::memmove(base + offset, data, length);
  note_tables_written();
  return true;
}

bool block_move(char* base, std::uint32_t to, std::uint32_t from, std::size_t length) {
  if (!inside_block(base, to, length) || !inside_block(base, from, length)) return false;
  std::memmove(base + to, base + from, length);
  note_tables_written();
  return true;
}

bool block_fill(char* base, std::uint32_t offset, unsigned char value, std::size_t length) {
  if (!inside_block(base, offset, length)) return false;
  std::memset(base + offset, value, length);
  note_tables_written();
  return true;
}

bool block_move_to_front(char* base, std::uint32_t area_off, std::uint32_t at, std::uint32_t length) {
  // Checking the moved span is enough, since area_off <= at puts the front inside the block too.
  // With area_off 100, at 104 and length 2, bytes 104-105 land at 100-101 and the old 100-103 at
  // 102-105.
  if (at < area_off || !inside_block(base, at, length)) return false;
  char* first = base + area_off;
  std::rotate(first, base + at, base + at + length);
  note_tables_written();
  return true;
}

bool table_write(char* table, std::size_t table_bytes, std::size_t at, const void* data, std::size_t length) {
  if (!table || (!data && length) || at > table_bytes || length > table_bytes - at) return false;
  std::memmove(table + at, data, length);
  note_tables_written();
  return true;
}

bool table_move_back(char* table, std::size_t table_bytes, std::size_t to, std::size_t at, std::size_t length) {
  if (!table || to > at || at > table_bytes || length > table_bytes - at) return false;
  std::rotate(table + to, table + at, table + at + length);
  note_tables_written();
  return true;
}

bool table_insert(char* table, std::size_t table_bytes, std::size_t used, std::size_t at, const void* data,
                  std::size_t length) {
  if (!table || (!data && length) || used > table_bytes || at > used || length > table_bytes - used) return false;
  // The tail moves up before data fills the gap, so data must not lie in the bytes being shifted.
  // The caller keeps the new count, used + length.
  std::memmove(table + at + length, table + at, used - at);
  std::memcpy(table + at, data, length);
  note_tables_written();
  return true;
}

bool dict_insert_front(char* base, std::string_view entry) {
  if (!dictionary_usable(base) || entry.empty() ||
      entry.size() > dictionary_area() - lmmem0.dict_len - kTextEnd) {
    log_error("dictionary: no room for a phrase of " + std::to_string(entry.size()) + " bytes");
    return false;
  }
  char* dict = dictionary(base);
  std::memmove(dict + entry.size(), dict, lmmem0.dict_len);
  std::memcpy(dict, entry.data(), entry.size());
  lmmem0.dict_len += static_cast<std::uint32_t>(entry.size());
  // Needs the new dict_len, as the shift may have overwritten the old NULs: 10 bytes of text plus
  // a 4-byte entry put them at 14 and 15.
  end_dictionary_text(base);
  note_tables_written();
  return true;
}

bool dict_remove(char* base, std::uint32_t at, std::uint32_t length) {
  if (!dictionary_usable(base) || at > lmmem0.dict_len || length > lmmem0.dict_len - at) return false;
  char* dict = dictionary(base);
  // Removing 4 bytes at 5 from a text of 20 moves bytes 9-19 to 5-15; dict_len becomes 16 and
  // bytes 16-21 are cleared, the old NULs included.
  std::memmove(dict + at, dict + at + length, lmmem0.dict_len - at - length);
  lmmem0.dict_len -= length;
  // The freed tail holds no stale phrase.
  std::memset(dict + lmmem0.dict_len, 0, length + kTextEnd);
  note_tables_written();
  return true;
}

bool dict_move_to_front(char* base, std::uint32_t at, std::uint32_t length) {
  if (!dictionary_usable(base) || at > lmmem0.dict_len || length > lmmem0.dict_len - at) return false;
  return block_move_to_front(base, lmmem0.dict_off, lmmem0.dict_off + at, length);
}

bool order_list_move_to_front(char* base, std::uint32_t list_off, std::uint32_t list_bytes,
                              std::uint32_t index) {
  constexpr std::uint32_t kEntry = 2;
  // Bounding index by whole entries also keeps index * kEntry from wrapping; an odd last byte
  // belongs to no entry.
  if (index >= list_bytes / kEntry || !inside_block(base, list_off, list_bytes)) return false;
  return block_move_to_front(base, list_off, list_off + index * kEntry, kEntry);
}
