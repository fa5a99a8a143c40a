/*
 * Finds the characters whose stored code fits the typed keys and appends them as text items to the
 * shared buffer hzcbuf. wbdz picks the lists to search from the key count and settings and hands
 * them to wbjs, which shares one walk with the counting twin wbjscm. That walk goes through the
 * prebuilt index or over the raw tables, and a callback taking letters and bytes decides whether
 * it goes on. Extension-A matches also leave their code points in a list beside their table, in
 * step with the items.
 */
#include "ime/engine/wubi/wubi_lookup.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/datablock.h"
#include "common/datablock_layout.h"
#include "common/gbindex.h"
#include "common/settings.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/pinyin/pyjm.h"
#include "ime/engine/wubi/wubi_index.h"
#include "ime/engine/wubi/wubi_table.h"

namespace {

// Copies the bytes because a list entry inside the block need not be aligned for a 16-bit read.
std::uint16_t read_u16(const char* at) {
  std::uint16_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

char universal_key() { return help1 == 'Z' ? 'z' : help1; }

// One candidate item: hint digit, hint letters (code hints on), text, blank.
// False when the buffer refuses it (its fill mark is reached or it is full).
bool append_item(const char* letters, int key_count, const char* text, std::size_t text_length, std::size_t mark) {
  // The longest item from a four-key code is 1 digit + 4 letters + 2 text bytes + 1 blank = 8
  // bytes. key_count must stay within 4, the number of letters the callers supply.
  char item[16];
  std::size_t n = 0;
  const int hints = szsj1.code_hints == 1 ? key_count : 0;
  // The digit tells a reader how many letters to skip before the text; with hints off it is '0'
  // and the text follows at once.
  item[n++] = static_cast<char>('0' + hints);
  std::memcpy(item + n, letters, static_cast<std::size_t>(hints));
  n += static_cast<std::size_t>(hints);
  std::memcpy(item + n, text, text_length);
  n += text_length;
  item[n++] = ' ';
  return append_candidate_text(std::string_view(item, n), mark);
}

// Adapts a match callback to the indexed walks.
template <typename OnMatch>
struct SinkOf final : WubiMatchSink {
  explicit SinkOf(OnMatch& f) : on_match(f) {}
  bool operator()(const WubiCodeMatch& match) override { return on_match(match); }
  // Held by reference, so the callable must outlive the sink; both callers keep it in a local
  // until the walk returns.
  OnMatch& on_match;
};

// Walks the order list and then, with with_records, the additional
// records; calls on_match(letters, gb_bytes) for every matching character
// until it returns false or kWbMaxCharacters are counted. Returns the count.
template <typename OnMatch>
int walk_matches(const char* table, const char* keys, int key_count, const char* order_list, int list_length,
                 int with_records, OnMatch on_match) {
  if (!table || key_count < 2 || key_count > 4) return 0;
  const char universal = universal_key();
  if (wubi_indexes_enabled()) {
    auto on_indexed = [&](const WubiCodeMatch& match) {
      // The index hands over a packed 16-bit code, so it is split into lead and trail byte to give
      // callbacks the same form as the plain walk below.
      const char gb[2] = {static_cast<char>(gb_lead(match.item)), static_cast<char>(gb_trail(match.item))};
      return on_match(match.letters, gb);
    };
    SinkOf<decltype(on_indexed)> sink(on_indexed);
    return wubi_indexed_characters(table, WubiCodeQuery{keys, key_count, universal}, order_list, list_length,
                                   with_records, kWbMaxCharacters, sink);
  }
  int count = 0;
  char letters[4];
  if (order_list) {
    for (int k = 0; k < list_length; ++k) {
      const std::uint16_t character = read_u16(order_list + 2 * static_cast<std::size_t>(k));
      // Null for a value that is no GBK position; such an entry is skipped and does not end the
      // list.
      const unsigned char* entry = wb_code_entry(character, table);
      if (!entry || !wb_code_matches(entry, keys, key_count, universal, table)) continue;
      const char gb[2] = {static_cast<char>(gb_lead(character)), static_cast<char>(gb_trail(character))};
      wb_code_letters(entry, 4, table, letters);
      // A refused match is not counted, so the result equals the number of items really appended.
      if (!on_match(letters, gb)) return count;
      if (++count >= kWbMaxCharacters) return count;
    }
  }
  if (!with_records) return count;
  for (std::size_t at = kWbRecordsAt; at + kWbRecordSize <= kWbRecordsAt + kWbRecordsRoom; at += kWbRecordSize) {
    const unsigned char* record = reinterpret_cast<const unsigned char*>(table) + at;
    // A zero first byte marks the end of the used records.
    if (record[0] == 0) break;
    if (!is_gb_lead(record[3]) || record[4] < 0x40) continue;  // not a character: never listed
    if (!wb_code_matches(record, keys, key_count, universal, table)) continue;
    wb_code_letters(record, 4, table, letters);
    if (!on_match(letters, reinterpret_cast<const char*>(record) + 3)) return count;
    if (++count >= kWbMaxCharacters) return count;
  }
  return count;
}

}  // namespace

int wbjs(const char* table, const char* keys, int key_count, const char* order_list, int list_length,
         int with_records) {
  if (!hzcbuf) return 0;
  return walk_matches(table, keys, key_count, order_list, list_length, with_records,
                      [&](const char* letters, const char* gb) {
                        return append_item(letters, key_count, gb, 2, kWubiFillMark);
                      });
}

int wbjscm(const char* table, const char* keys, int key_count, const char* order_list, int list_length,
           int with_records) {
  // The callback accepts every match, so only the end of the data or the cap of 100 ends this
  // count; hzcbuf is neither needed nor changed.
  return walk_matches(table, keys, key_count, order_list, list_length, with_records,
                      [](const char*, const char*) { return true; });
}

int wbdz(const char* table, char* block) {
  if (!table || !block || !hzcbuf) return 0;
  const int key_count = static_cast<int>(lumo.key_count);
  if (key_count == 1) {
    const int listed = pyjm1(block + lmmem0.pinyin_off + kWubiLetterListAt, 0);
    if (listed > 0) return listed;
    const std::uint16_t name = bcharword(static_cast<unsigned char>(lumo.keys[0]), table);
    if (name == 0) return 0;  // no code letter: nothing to name
    const char item[] = {'1', lumo.keys[0], static_cast<char>(gb_lead(name)), static_cast<char>(gb_trail(name))};
    // The key name replaces whatever the buffer held, so it is the sole candidate. Its item
    // carries the typed key as a one-letter hint even when code hints are off.
    hzcbuf[0] = '\0';
    append_candidate_text(std::string_view(item, sizeof item), kCandidateBufferSize);
    return 1;
  }
  if (key_count < 2 || key_count > 4) return 0;
  bool capital = false;
  // Clearing the whole buffer first leaves zeros behind the copied keys, with nothing of a longer
  // earlier code.
  std::memset(gbkinbuf, 0, sizeof gbkinbuf);
  for (int i = 0; i < key_count; ++i) {
    char key = lumo.keys[i];
    if (key >= 'A' && key <= 'Z') {
      capital = true;
      key = static_cast<char>(key - 'A' + 'a');
    }
    gbkinbuf[i] = key;
  }
  const char* gb_list = block + lmmem0.gbchars_off;
  const char* gbk_list = block + lmmem0.gbkchars_off;
  const int gb_entries = static_cast<int>(lmmem0.gbchars_len / 2);
  const int gbk_entries = static_cast<int>(lmmem0.gbkchars_len / 2);
  // One capital anywhere is enough. The lowercased copy is what gets compared, and this search
  // runs whether or not all GB18030 characters are switched on.
  if (capital) return wbjs(table, gbkinbuf, key_count, gbk_list, gbk_entries, 0);
  // The additional records are asked for in this call only; asking again below would list them
  // twice.
  int count = wbjs(table, lumo.keys, key_count, gb_list, gb_entries, 1);
  // With the setting off the list length is 0, so the call adds nothing. Each wbjs call has its
  // own cap of 100, while the fill mark applies to the buffer both share.
  count += wbjs(table, gbkinbuf, key_count, gbk_list, szsj1.all_gb18030_characters == 1 ? gbk_entries : 0, 0);
  return count;
}

int wb18js(char* extension_table, const char* keys, int key_count, char* block) {
  if (szsj1.all_gb18030_characters != 1 || !extension_table || !block || !hzcbuf) return 0;
  const char* table = block + lmmem0.wbcode_off;
  // The clamp keeps the walk inside the code table, at most 0x5400 / 3 = 7168 entries, and so
  // short of the code-point list at 0x5700 that is written during the walk.
  const std::size_t length = lmmem0.uwb_len < kExtensionATableRoom ? lmmem0.uwb_len : kExtensionATableRoom;
  char* code_points = extension_table + kExtensionACodePointsAt;
  int count = 0;
  // Appends one match; false once the walk must stop (after the 51st).
  auto take = [&](const char* letters, std::size_t entry_number) {
    // The item goes in first: if the buffer refuses it, no code point is stored and the two lists
    // stay in step.
    if (!append_item(letters, key_count, "99", 2, kExtensionAFillMark)) return false;
    // The position in the table is the character: entry 5 gives 0x3400 + 5 = 0x3405.
    const std::uint16_t code_point = static_cast<std::uint16_t>(kExtensionAFirstCodePoint + entry_number);
    std::memcpy(code_points + 2 * static_cast<std::size_t>(count), &code_point, sizeof code_point);
    // Tested after storing, so the 50th match still continues, and the 51st is kept and counted
    // before the walk stops.
    return ++count <= kWbMaxExtensionA;
  };
  if (wubi_indexes_enabled()) {
    auto on_indexed = [&](const WubiCodeMatch& match) { return take(match.letters, match.item); };
    SinkOf<decltype(on_indexed)> sink(on_indexed);
    // The returned count is ignored because it omits the match on which the sink stopped, whereas
    // take has already counted a 51st.
    wubi_indexed_extension(table, extension_table, length, WubiCodeQuery{keys, key_count, help1}, sink);
  } else {
    char letters[4];
    for (std::size_t at = 0; at + 3 <= length; at += 3) {
      const unsigned char* entry = reinterpret_cast<const unsigned char*>(extension_table) + at;
      if (!wb_code_matches(entry, keys, key_count, help1, table)) continue;
      wb_code_letters(entry, 4, table, letters);
      if (!take(letters, at / 3)) break;
    }
  }
  // A zero closes the code-point list. With no match it lands in the first slot, which empties the
  // list of an earlier lookup.
  const std::uint16_t end = 0;
  std::memcpy(code_points + 2 * static_cast<std::size_t>(count), &end, sizeof end);
  return count;
}

int lmynzb(const char* table) {
  if (!table || !hzcbuf) return 0;
  // Starts the buffer afresh, so anything listed before is dropped and this must run ahead of
  // other lookups.
  hzcbuf[0] = '\0';
  const unsigned char* list = reinterpret_cast<const unsigned char*>(table) + kWbHardCharsAt;
  int count = 0;
  for (std::size_t at = 0; at + 1 < kWbHardCharsRoom && count < 127; at += 2) {
    // The first pair with a byte at or below 0xA0 ends the list, so it may be shorter than its
    // room.
    if (list[at] <= 0xA0 || list[at + 1] <= 0xA0) break;
    Lmhzcode(gb_code(list[at], list[at + 1]), 1, table);
    // Lmhzcode leaves the code in the shared hzjm, overwriting what was there. A code shorter than
    // four letters ends at a zero: three letters give '3', the letters, two bytes and a blank, 3 +
    // 4 = 7 bytes.
    const std::size_t letters = strnlen(hzjm, 4);
    char item[8];
    item[0] = static_cast<char>('0' + letters);
    std::memcpy(item + 1, hzjm, letters);
    item[1 + letters] = static_cast<char>(list[at]);
    item[2 + letters] = static_cast<char>(list[at + 1]);
    item[3 + letters] = ' ';
    if (!append_candidate_text(std::string_view(item, letters + 4), kCandidateBufferSize)) break;
    ++count;
  }
  return count;
}
