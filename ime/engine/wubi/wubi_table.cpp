/*
 * Translates between typed keys, letter indexes, key-name characters and packed character codes,
 * reading the table the caller passes in. A character is first turned into its GBK position, which
 * locates a three-byte entry; the entry is unpacked into four indexes, and these become letters.
 * Matching typed keys takes the same path but leaves the shared hzjm alone. Lmhzcode clears and
 * refills hzjm on every call once entered, so its letters must be used or copied before the next
 * call.
 */
#include "ime/engine/wubi/wubi_table.h"

#include <cstring>

#include "common/gbindex.h"
#include "common/settings.h"

char hzjm[6] = {};
char gbkinbuf[6] = {};

namespace {

// N as the table states it, kept to what a 5-bit index can name so that
// every key-table read stays inside the 256-byte key table.
int letter_count(const char* table) {
  const int n = static_cast<unsigned char>(table[kWbLetterCountAt]);
  return n > kWbMaxLetters ? kWbMaxLetters : n;
}

bool is_key_name(std::uint16_t character, const char* table, int& position) {
  position = bwordints(character, table);
  if (position == 255) return false;
  const unsigned char* name = reinterpret_cast<const unsigned char*>(table) + kWbKeyNamesAt + 2 * position;
  return name[0] == gb_lead(character) && name[1] == gb_trail(character);
}

}  // namespace

// Indexes count from 1, while bcharints and bwordints return positions from 0, so a position needs
// 1 added before it comes here. Index 1 reads byte 16 and index 25 reads byte 40.
char bintschar(int index, const char* table) {
  if (index < 1) return ' ';
  if (!table || index > letter_count(table)) return 0;
  return table[kWbLettersAt + index - 1];
}

int bcharints(int key, const char* table) {
  if (!table) return 255;
  if (key >= 'A' && key <= 'Z' && szsj1.uppercase_letters != 1) key += 'a' - 'A';
  const int n = letter_count(table);
  for (int i = 0; i < n; ++i) {
    if (static_cast<unsigned char>(table[kWbLettersAt + i]) == key) return i;
  }
  return 255;
}

std::uint16_t bcharword(int key, const char* table) {
  const int i = bcharints(key, table);
  if (i == 255) return 0;
  const unsigned char* name = reinterpret_cast<const unsigned char*>(table) + kWbKeyNamesAt + 2 * i;
  return gb_code(name[0], name[1]);
}

int bwordints(std::uint16_t character, const char* table) {
  if (!table) return 0;
  const unsigned char* names = reinterpret_cast<const unsigned char*>(table) + kWbKeyNamesAt;
  const int n = letter_count(table);
  for (int i = 0; i < n; ++i) {
    if (names[2 * i] == gb_lead(character) && names[2 * i + 1] == gb_trail(character)) return i;
  }
  return 255;
}

const unsigned char* wb_code_entry(std::uint16_t character, const char* table) {
  if (!table) return nullptr;
  const int index = gbk_index(gb_lead(character), gb_trail(character));
  if (index < 0) return nullptr;
  return reinterpret_cast<const unsigned char*>(table) + kWbCodesAt + 3 * static_cast<std::size_t>(index);
}

// The four 5-bit indexes lie end to end in the low 20 bits, below the length flags. Bytes 0x20,
// 0x88, 0x64 give 1, 2, 3 and 4: the first takes its lowest bit from the top of byte 1, and the
// third spans bytes 1 and 2.
void wb_code_indexes(const unsigned char* entry, int indexes[4]) {
  indexes[0] = ((entry[0] & 0x0F) << 1) | (entry[1] >> 7);
  indexes[1] = (entry[1] >> 2) & 0x1F;
  indexes[2] = ((entry[1] & 3) << 3) | (entry[2] >> 5);
  indexes[3] = entry[2] & 0x1F;
}

// The flags are tested separately, so one entry can match at several lengths. Keys are compared
// without case folding, so they must already be in the table's case.
bool wb_code_matches(const unsigned char* entry, const char* keys, int count, char universal,
                     const char* table) {
  unsigned char flag = 0;
  switch (count) {
    case 2: flag = kWbListedUnder2; break;
    case 3: flag = kWbListedUnder3; break;
    case 4: flag = kWbListedUnder4; break;
    default: return false;
  }
  if (!(entry[0] & flag)) return false;
  int indexes[4];
  wb_code_indexes(entry, indexes);
  for (int p = 0; p < count; ++p) {
    if (keys[p] != universal && keys[p] != bintschar(indexes[p], table)) return false;
  }
  return true;
}

void wb_code_letters(const unsigned char* entry, int count, const char* table, char* out) {
  int indexes[4];
  wb_code_indexes(entry, indexes);
  for (int p = 0; p < count && p < 4; ++p) out[p] = bintschar(indexes[p], table);
}

int Lmhzcode(std::uint16_t character, int mode, const char* table) {
  std::memset(hzjm, 0, sizeof hzjm);
  if (!table) return 0;
  const unsigned char lead = gb_lead(character);
  const unsigned char trail = gb_trail(character);
  if (lead <= 0x80 || trail < 0x40) return 0;
  if (mode != 0) {
    int position = 0;
    if (is_key_name(character, table, position)) {
      const char letter = bintschar(position + 1, table);
      if (mode != 9) {
        hzjm[0] = letter;
        return 1;
      }
      // This survives the loop below, which writes at most bytes 0 to 3.
      hzjm[4] = letter;
    }
  }
  const unsigned char* entry = wb_code_entry(character, table);
  if (!entry) return 0;
  int length = 0;
  if (entry[0] & kWbListedUnder2) {
    length = 2;
  } else if (entry[0] & kWbListedUnder3) {
    length = 3;
  } else if (entry[0] & kWbListedUnder4) {
    length = 4;
  }
  int indexes[4];
  wb_code_indexes(entry, indexes);
  // An entry with no length flag still stores its first letter, although the result is 0; callers
  // cannot take 0 to mean an empty hzjm.
  const int stored = mode == 9 ? 4 : (length < 1 ? 1 : length);
  for (int p = 0; p < stored; ++p) hzjm[p] = bintschar(indexes[p], table);
  return length;
}

unsigned char Lmhzcode1(std::uint16_t character, const char* table) {
  const unsigned char lead = gb_lead(character);
  const unsigned char trail = gb_trail(character);
  if (lead < 0x20 || trail < 0x20) return 0xFF;
  if (lead <= 0x80 || trail < 0x40) return 0;
  const unsigned char* entry = wb_code_entry(character, table);
  if (!entry) return 0;
  int indexes[4];
  wb_code_indexes(entry, indexes);
  // Unlike bintschar, index 0 reads byte 15 here instead of giving a blank, and the letter count
  // is not consulted. The highest index, 31, reads byte 46, still short of the key names at 48.
  return static_cast<unsigned char>(table[kWbIndexZeroLetterAt + indexes[0]]);
}
