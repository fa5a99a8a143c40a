#include "ime/engine/learning/pinyin_user_phrases.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/block_writes.h"
#include "common/dataload.h"
#include "common/debuglog.h"
#include "ime/engine/learning/gb_chars.h"
#include "ime/engine/learning/user_phrases.h"
#include "ime/engine/pinyin/dictionary_search.h"
#include "ime/engine/pinyin/syllable_codes.h"

namespace {

constexpr int kLetters = 26;
constexpr int kSections = 4;  // 2, 3, 4 and 5 or more characters
// Phrases handed in are read this far at most.
constexpr std::size_t kPhraseReadMax = 300;
constexpr std::size_t kSecondInitialAt = 2;
constexpr std::size_t kFirstLetterAt = 9;

std::string_view phrase_view(const char* phrase) {
  return phrase ? std::string_view(phrase, strnlen(phrase, kPhraseReadMax)) : std::string_view();
}

// The section of a phrase of `bytes` bytes: 2 characters 0, 3 1, 4 2, five
// or more 3.
int section_of(std::size_t bytes) { return bytes >= 4 && bytes <= 11 ? static_cast<int>(bytes / 2 - 2) : 3; }

// Every byte pair a GB double-byte character: the dictionary's entries end
// at the first byte at or below 0x3F, so a phrase holding one (an ASCII
// mark, a digit, a "&#...;" reference) would split into broken entries.
bool wholly_double_byte(std::string_view text) {
  if (text.empty() || text.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE) return false;
  }
  return true;
}

bool is_pinyin_dictionary(const char* dictionary) {
  return dictionary && std::memcmp(dictionary, kTagPinyin, 2) == 0;
}

// The block letter of a reading: its initial code, or for a syllable
// without initial ('o') the first letter of its spelling; 0 when none.
char block_letter(char initial, char spelling_letter) {
  const char letter = initial == 'o' ? spelling_letter : initial;
  return letter >= 'a' && letter <= 'z' ? letter : 0;
}

// Bytes from the dictionary's start to the end of its area: the dictionary
// grows in place into the room behind it, never past it.
std::size_t room_behind(const char* dictionary, const char* block) {
  if (!block || dictionary < block) return 0;
  const auto at = static_cast<std::size_t>(dictionary - block);
  return lmmem0.work_off > at ? lmmem0.work_off - at : 0;
}

// A letter block of a sound dictionary: where it starts, how long it is and
// the offsets (from its start) of its sections and its end.
struct LetterBlock {
  std::size_t start = 0;
  std::size_t length = 0;
  std::uint32_t sections[kSections + 1] = {};
};

bool read_sections(const char* block_start, std::size_t length, std::uint32_t sections[kSections + 1]) {
  for (int i = 0; i <= kSections; ++i) {
    sections[i] = getpyczlong(block_start + 2, i);
    if (sections[i] < kLetterBlockHeader || sections[i] > length) return false;
    if (i > 0 && sections[i] < sections[i - 1]) return false;
  }
  return true;
}

// Finds the block of `letter` in the dictionary's first `extent` bytes; false
// when the dictionary or the block is damaged. A block ends where the next
// block (or the dictionary) begins to end.
bool locate_block(const char* dictionary, std::size_t extent, char letter, LetterBlock& out) {
  if (letter < 'a' || letter > 'z' || extent < kDictHeaderSize || ifpyczwjjg(dictionary, extent) != 0) return false;
  const char* header = dictionary + 2;
  const std::uint32_t start = getpyczlong(header, letter - 'a');
  std::uint32_t end = 0;
  for (int k = 0; k <= kLetters; ++k) {
    const std::uint32_t v = getpyczlong(header, k);
    if (v > start && (end == 0 || v < end)) end = v;
  }
  if (end == 0 || end > extent || end - start < kLetterBlockHeader) return false;
  out.start = start;
  out.length = end - start;
  return read_sections(dictionary + start, out.length, out.sections);
}

// Whether an entry may begin at `at`: right behind the block's header, or
// behind the two weight bytes that end the entry before it.
bool at_entry_boundary(const char* dictionary, const LetterBlock& b, std::size_t at) {
  if (at == b.start + kLetterBlockHeader) return true;
  return learning::byte_at(dictionary, at - 1) <= 0x3F && learning::byte_at(dictionary, at - 2) <= 0x3F &&
         learning::byte_at(dictionary, at - 3) > 0x3F;
}

bool block_holds(const char* dictionary, std::size_t extent, char letter, const char* phrase) {
  LetterBlock b;
  return locate_block(dictionary, extent, letter, b) && sopycz(phrase, dictionary + b.start, b.length) == 0;
}

// Writes offset entry k of the offset table at `table_at` of the dictionary
// in the dictionary's own form (setpyczlong), through the block's write path.
void write_offset(char* dictionary, std::size_t room, std::size_t table_at, int k, std::uint32_t value) {
  char field[4];
  setpyczlong(field, 0, value);
  table_write(dictionary, room, table_at + 4 * static_cast<std::size_t>(k), field, sizeof field);
}

enum class Insertion { kAdded, kPresent, kRefused };

Insertion insert_phrase(char letter, std::string_view phrase, char* dictionary, char* block) {
  if (!is_pinyin_dictionary(dictionary) || phrase.size() <= 3 || phrase.size() > kUserPhraseMax ||
      !wholly_double_byte(phrase))
    return Insertion::kRefused;
  const std::size_t room = room_behind(dictionary, block);
  const std::size_t extent = std::min<std::size_t>(lmmem0.pydict_len, room);
  LetterBlock b;
  if (!locate_block(dictionary, extent, letter, b)) {
    log_error("user phrase not added: the Pinyin dictionary's block of '" + std::string(1, letter) + "' is damaged");
    return Insertion::kRefused;
  }
  const std::string text(phrase);
  if (sopycz(text.c_str(), dictionary + b.start, b.length) == 0) return Insertion::kPresent;

  const std::size_t grow = phrase.size() + sizeof kNewPhraseWeight;
  const std::size_t length = lmmem0.pydict_len;
  // Two zero bytes stay behind the dictionary, as after a load.
  if (length + grow + 2 > room) {
    log_error("user phrase not added: the Pinyin dictionary area is full");
    return Insertion::kRefused;
  }
  const int section = section_of(phrase.size());
  const std::size_t at = b.start + b.sections[section + 1];
  if (!at_entry_boundary(dictionary, b, at)) {
    log_error("user phrase not added: a section offset of the Pinyin dictionary's block of '" +
              std::string(1, letter) + "' lies inside an entry");
    return Insertion::kRefused;
  }

  // Every offset that points at or behind the insertion grows with it: the
  // later sections of this block, and the blocks and the end behind it.
  std::uint32_t header[kLetters + 1];
  for (int k = 0; k <= kLetters; ++k) header[k] = getpyczlong(dictionary + 2, k);

  // Every byte goes through the block's write path: the searches index the
  // dictionary's entries and must see the insertion and the new offsets.
  std::string entry = text;
  entry.append(reinterpret_cast<const char*>(kNewPhraseWeight), sizeof kNewPhraseWeight);
  if (!table_insert(dictionary, room, length, at, entry.data(), entry.size())) return Insertion::kRefused;
  lmmem0.pydict_len = static_cast<std::uint32_t>(length + grow);
  const char text_end[2] = {};
  table_write(dictionary, room, lmmem0.pydict_len, text_end, sizeof text_end);

  const auto step = static_cast<std::uint32_t>(grow);
  for (int i = section + 1; i <= kSections; ++i)
    write_offset(dictionary, room, b.start + 2, i, b.sections[i] + step);
  for (int k = 0; k <= kLetters; ++k)
    if (header[k] >= at) write_offset(dictionary, room, 2, k, header[k] + step);
  return Insertion::kAdded;
}

// Records the added phrase in the user's lists: added, and no longer deleted.
void note_added(std::string_view phrase) {
  const std::string listed = std::string(phrase) + "; ";
  const int characters = static_cast<int>(phrase.size() / 2);
  delfilecz(characters, kUserPhrasesFile, listed.c_str(), 1);
  delfilecz(characters, kDeletedPhrasesFile, listed.c_str(), 0);
}

}  // namespace

int sopycz(const char* phrase, const char* data, std::size_t length) {
  const std::string_view text = phrase_view(phrase);
  if (text.size() <= 3) return 0;
  const int not_found = static_cast<int>(text.size());
  if (!data) return not_found;
  std::size_t from = 0;
  std::size_t to = length;
  if (length >= kLetterBlockHeader && data[0] >= 'A' && data[0] <= 'Z') {
    std::uint32_t sections[kSections + 1];
    if (!read_sections(data, length, sections)) return not_found;
    const int section = section_of(text.size());
    from = sections[section];
    to = sections[section + 1];
  }
  std::size_t i = from;
  while (i < to) {
    while (i < to && learning::byte_at(data, i) <= 0x3F) ++i;
    const std::size_t start = i;
    while (i < to && learning::byte_at(data, i) > 0x3F) ++i;
    if (i - start == text.size() && std::memcmp(data + start, text.data(), text.size()) == 0) return 0;
  }
  return not_found;
}

int addsopycz(char letter, const char* phrase, char* dictionary, char* block) {
  const std::string_view text = phrase_view(phrase);
  if (insert_phrase(letter, text, dictionary, block) != Insertion::kAdded) return 0;
  lmstrat3 = 1;
  note_added(text);
  return 1;
}

int sopydyhzcz(const char* phrase, char* block, LMMEM* layout) {
  const std::string_view text = phrase_view(phrase);
  if (!block || !layout || text.size() < 2 || learning::char_len(text.data(), 0, text.size()) != 2) return 0;
  const char* dictionary = block + layout->dict_off;
  if (!is_pinyin_dictionary(dictionary)) return 0;
  getpy(block, learning::pair_at(text.data(), 0), layout, 0);
  const char first = block_letter(pybm1[0], pybm1[kFirstLetterAt]);
  const char second = block_letter(pybm1[kSecondInitialAt], hzpy1[0]);
  const std::size_t extent = std::min<std::size_t>(lmmem0.pydict_len, room_behind(dictionary, block));
  const std::string copy(text);
  if (first != 0 && block_holds(dictionary, extent, first, copy.c_str())) return 1;
  if (second != 0 && block_holds(dictionary, extent, second, copy.c_str())) return 2;
  return 0;
}

int addpyzcbuf(LMMEM* layout, char* block) {
  if (!layout || !block) return 0;
  const std::string phrase(huhz, strnlen(huhz, kUserPhraseMax));
  if (phrase.size() <= 3 || !wholly_double_byte(phrase)) return 0;
  char* dictionary = block + layout->dict_off;
  if (!is_pinyin_dictionary(dictionary)) return 0;

  getpy(block, learning::pair_at(phrase.data(), 0), layout, 0);
  const char first_initial = pybm1[0];
  const char second_initial = pybm1[kSecondInitialAt];
  const char letter = block_letter(first_initial, pybm1[kFirstLetterAt]);
  // A character read two ways may have been filed under either reading.
  if (second_initial != 0 && second_initial != first_initial) {
    if (const int found = sopydyhzcz(phrase.c_str(), block, layout)) return found;
  }
  if (letter == 0) return 0;
  switch (insert_phrase(letter, phrase, dictionary, block)) {
    case Insertion::kAdded:
      lmstrat3 = 1;
      note_added(phrase);
      return 1;
    case Insertion::kPresent:
      return 1;
    case Insertion::kRefused:
      break;
  }
  return 0;
}
