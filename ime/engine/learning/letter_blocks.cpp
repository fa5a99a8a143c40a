#include "ime/engine/learning/letter_blocks.h"

#include <cstring>

#include "common/datablock.h"
#include "common/settings.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/learning/gb_chars.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/punctuation_sets.h"
#include "ime/engine/pinyin/single_characters.h"
#include "ime/engine/pinyin/syllable_codes.h"
#include "ime/engine/wubi/wubi_table.h"

namespace {

constexpr std::size_t kFirstKeyCopyAt = 276;
constexpr std::size_t kSecondKeyCopyAt = 277;
constexpr std::size_t kRecordsAt = 2;  // record 0
constexpr std::size_t kRecordSize = 4;

char* record(char* b, int k) { return b + kRecordsAt + kRecordSize * static_cast<std::size_t>(k); }
const char* record(const char* b, int k) { return b + kRecordsAt + kRecordSize * static_cast<std::size_t>(k); }
bool holds_character(const char* r) { return learning::byte_at(r, 0) > 0x80 && learning::byte_at(r, 1) > 0x3F; }
std::uint16_t character_of(const char* r) { return learning::pair_at(r, 0); }
std::uint16_t count_of(const char* r) {
  std::uint16_t c;
  std::memcpy(&c, r + 2, 2);
  return c;
}
void set_count(char* r, std::uint16_t c) { std::memcpy(r + 2, &c, 2); }
void set_character(char* r, std::uint16_t c) {
  r[0] = static_cast<char>(gb_lead(c));
  r[1] = static_cast<char>(gb_trail(c));
}

// Records 1..k move down one place from k on; record 48's character goes to
// the spare bytes, its count is lost.
void open_place(char* b, int k) {
  std::memcpy(b + kSpareAt, record(b, kLetterRecords), 2);
  std::memmove(record(b, k + 1), record(b, k), kRecordSize * static_cast<std::size_t>(kLetterRecords - k));
}

// Record k taken out: the records behind it move up, the spare character
// into record 48 (with no count of its own).
void close_place(char* b, int k) {
  std::memmove(record(b, k), record(b, k + 1), kRecordSize * static_cast<std::size_t>(kLetterRecords - k));
  char* last = record(b, kLetterRecords);
  std::memcpy(last, b + kSpareAt, 2);
  set_count(last, holds_character(last) ? kLowestCount : 0);
  std::memset(b + kSpareAt, ' ', 2);
}

// The letter of a Pinyin commit: the initial of the character's first
// reading, which must be the first key typed (c, s, z standing for ch, sh,
// zh when the second key was h); 0 when the commit is not learned.
char pinyin_letter(std::uint16_t character, const char* table) {
  pycode1(character, table);
  char letter = static_cast<char>(pybm1[0]);
  if (letter < 'a' || letter > 'z' || letter == 'o') return 0;
  const char first = lumo.keys[kFirstKeyCopyAt];
  if (letter == first) return letter;
  const bool retroflex = (first == 'c' && letter == 'i') || (first == 's' && letter == 'u') ||
                         (first == 'z' && letter == 'v');
  if (!retroflex) return 0;
  return lumo.keys[kSecondKeyCopyAt] == 'h' ? letter : first;
}

char* letter_block(char* block, const LMMEM& layout, char letter) {
  return block + layout.memo_off + kLetterBlockBase + kLetterBlockSize * static_cast<unsigned char>(letter);
}

// Appends the characters of a block, in its order, while they are GB
// characters: record 0, records 1..48, then the spare place.
int list_block(const char* b) {
  int count = 0;
  for (int k = 0; k <= kLetterRecords + 1; ++k) {
    const char* c = k <= kLetterRecords ? record(b, k) : b + kSpareAt;
    if (!holds_character(c)) break;
    const char item[] = {'0', c[0], c[1], ' '};
    if (!append_candidate_text(std::string_view(item, sizeof item), kPinyinFillMark)) break;
    ++count;
  }
  return count;
}

// The GB2312 characters whose reading has the letter as initial, in their
// order of use, behind the items listed so far (which are not repeated).
// Each of them matches letter + '?' anyway; the walk lists every match only
// with an allowance for characters that merely share the initial, and that
// allowance is kept at one.
int list_initial(char* block, const LMMEM& layout, char letter) {
  inbuf1[0] = letter;
  inbuf1[1] = kWildcard;
  inbuf1[2] = '\0';
  const std::size_t used = candidate_text_length();
  if (used + 1 >= kCandidateBufferSize) return 0;
  return pydzk_sp(block + layout.gbchars_off, static_cast<int>(layout.gbchars_len), hzcbuf + used,
                  kCandidateBufferSize - used, 1, block);
}

}  // namespace

void learn_letter_block(char* b, std::uint16_t c) {
  set_count(record(b, 0), kPinnedCount);
  if (character_of(record(b, 0)) == c) return;

  int found_count = -1;
  for (int k = 1; k <= kLetterRecords && holds_character(record(b, k)); ++k) {
    if (character_of(record(b, k)) != c) continue;
    found_count = count_of(record(b, k));
    close_place(b, k);
    break;
  }
  const std::uint16_t count =
      found_count <= kLearnedCount - 1 ? kLearnedCount : static_cast<std::uint16_t>(found_count + 1);

  int placed = 0;
  bool at_end = false;
  for (int k = 1; k <= kLetterRecords; ++k) {
    char* r = record(b, k);
    if (!holds_character(r)) {
      set_character(r, c);
      set_count(r, count);
      placed = k;
      at_end = true;
      break;
    }
    if (count_of(r) <= count) {
      open_place(b, k);
      set_character(r, c);
      set_count(r, count);
      placed = k;
      break;
    }
  }
  // Every record outranks the character and the list is full: it takes
  // the spare place, so that nothing is written into the next block.
  if (placed == 0) std::memcpy(b + kSpareAt, &c, 2);

  int g = count > 10000 ? kAgeing : 0;
  if (at_end && placed > 1) {
    const int before = count_of(record(b, placed - 1));
    if (before > kLearnedCount && before - kLowestCount > g) g = before - kLowestCount;
  }
  if (g < kAgeing) return;
  for (int k = 0; k <= kLetterRecords && holds_character(record(b, k)); ++k) {
    const int aged = count_of(record(b, k)) - g;
    set_count(record(b, k), static_cast<std::uint16_t>(aged < kLowestCount ? kLowestCount : aged));
  }
}

void addpyjm1(char* block, LMMEM* layout, std::uint16_t c) {
  if (learning_paused()) return;  // privacy: nothing typed is learned
  if (!block || !layout || c == 0) return;
  const bool free_form = fywbbz.load() == 1;
  if (!free_form && szsj1.pinyin_mode != 1) return;
  if (isbdfh(c, 0) || isbdfh(c, 1)) return;
  char letter = 0;
  if (free_form) {
    letter = static_cast<char>(Lmhzcode1(c, block + layout->wbcode_off));
    if (letter < 'a' || letter > 'y') return;
  } else {
    letter = pinyin_letter(c, reading_table(block));
    if (letter == 0) return;
  }
  char* b = letter_block(block, *layout, letter);
  if (b[0] != letter || b[1] != letter) return;
  learn_letter_block(b, c);
}

int pyjm2(char* block, LMMEM* layout, char letter, int mode) {
  if (!block || !layout || !hzcbuf || lumo.key_count <= 0 || letter < 'a' || letter > 'z') return 0;
  const char* b = letter_block(block, *layout, letter);
  if (b[0] != letter || b[1] != letter || mode != 0) return 0;
  int count = list_block(b);
  if (fywbbz.load() != 1 && letter != 'o') count += list_initial(block, *layout, letter);
  return count;
}
