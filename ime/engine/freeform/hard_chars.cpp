// The characters that were hard to code: picked through the Pinyin lookup
// or the hard-to-code list itself, most recent first.
#include <cstring>
#include <string>

#include "common/block_writes.h"
#include "common/datablock_layout.h"
#include "common/settings.h"
#include "common/debuglog.h"
#include "common/fileio.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/freeform/internal.h"
#include "ime/engine/wubi/wubi_table.h"

namespace {

// 248 characters at most.
constexpr std::size_t kHardListBytes = 496;
constexpr char kHardListFile[] = "lumoynhz.txt";

}  // namespace

void addynhz(char* block, LMMEM* layout, const char* character) {
  if (learning_paused()) return;  // privacy: nothing typed is learned
  using freeform::is_gb_char;
  if (!block || !layout || !character || !is_gb_char(character)) return;
  char* list = block + layout->wbcode_off + kWbHardCharsAt;
  std::size_t length = 0;
  while (length + 1 < kHardListBytes && static_cast<unsigned char>(list[length]) > 0x3F &&
         static_cast<unsigned char>(list[length + 1]) > 0x3F)
    length += 2;
  std::size_t found = length;
  for (std::size_t at = 0; at < length; at += 2)
    if (std::memcmp(list + at, character, 2) == 0) {
      found = at;
      break;
    }
  // The characters in front of it move up one place; a list that is full
  // loses its last one. The writes go through the table helpers, bounded by
  // the list's room in the block, like every other write of the tables.
  bool written = false;
  if (found < length) {
    written = table_move_back(list, kWbHardCharsRoom, 0, found, 2);
  } else {
    if (length + 2 > kHardListBytes) length = kHardListBytes - 2;
    written = table_insert(list, kWbHardCharsRoom, length, 0, character, 2);
    if (written) length += 2;
  }
  const char end = '\0';
  if (!written || !table_write(list, kWbHardCharsRoom, length, &end, 1)) {
    log_error("hard-to-code list: the character does not fit its room");
    return;
  }
  if (!lmwsjwj(kHardListFile, list, length)) log_error("cannot save the hard-to-code list");
}
