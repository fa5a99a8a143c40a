// The characters that were hard to code: picked through the Pinyin lookup
// or the hard-to-code list itself, most recent first.
#include <cstring>
#include <string>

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
  // loses its last one.
  const std::size_t moved = std::min(found, kHardListBytes - 2);
  std::memmove(list + 2, list, moved);
  std::memcpy(list, character, 2);
  if (found == length) length = std::min(length + 2, kHardListBytes);
  list[length] = '\0';
  if (!lmwsjwj(kHardListFile, list, length)) log_error("cannot save the hard-to-code list");
}
