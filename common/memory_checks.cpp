#include "common/memory_checks.h"

#include <string>

#include "common/data_places.h"
#include "common/datablock_layout.h"
#include "common/phrase_list.h"
#include "common/scrambler.h"

namespace {

constexpr std::size_t kSelectionMemoryBytes = 0x10000;
constexpr std::size_t kLetterBlockCount = 26;
constexpr std::size_t kLetterBlockBytes = kLetterBlocksBytes / kLetterBlockCount;

// Free-form recent phrases: two to four characters, a u16 weight of 33 to
// 8191 (65519 marks a pinned phrase) and a blank.
constexpr std::size_t kFreeFormMinChars = 2;
constexpr std::size_t kFreeFormMaxChars = 4;
constexpr unsigned kFreeFormMinWeight = 33;
constexpr unsigned kFreeFormMaxWeight = 8191;
constexpr unsigned kFreeFormPinnedWeight = 65519;

unsigned char at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }
bool is_lead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool is_trail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
bool is_separator(unsigned char b) { return b != 0 && b <= 0x3F; }

std::string_view before_nul(std::string_view area) { return area.substr(0, area.find('\0')); }

// An area of text lines: the text up to its NUL, possibly cut at the end.
bool text_area_sound(std::string_view area) {
  const std::string_view text = before_nul(area);
  return memory_text_sound(text, text.size() == area.size());
}

bool gb_characters(std::string_view bytes) {
  if (bytes.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < bytes.size(); i += 2)
    if (!is_lead(at(bytes, i)) || !is_trail(at(bytes, i + 1))) return false;
  return true;
}

// The start of an entry cut off by the end of its area: phrase bytes (the
// last one possibly a lone lead byte), then perhaps some of its separators.
bool cut_entry_sound(std::string_view rest) {
  std::size_t j = 0;
  while (j < rest.size() && at(rest, j) > 0x3F) ++j;
  const std::string_view phrase = rest.substr(0, j);
  const std::string_view separators = rest.substr(j);
  if (phrase.empty()) return false;
  for (std::size_t i = 0; i < separators.size(); ++i)
    if (!is_separator(at(separators, i))) return false;
  if (phrase_bytes_sound(phrase)) return true;
  return separators.empty() && is_lead(at(phrase, phrase.size() - 1)) &&
         (phrase.size() == 1 || phrase_bytes_sound(phrase.substr(0, phrase.size() - 1)));
}

// One free-form entry at `i`: its length, 0 when none fits there.
std::size_t free_form_entry(std::string_view list, std::size_t i) {
  for (std::size_t chars = kFreeFormMinChars; chars <= kFreeFormMaxChars; ++chars) {
    const std::size_t weight_at = i + 2 * chars;
    if (weight_at + 3 > list.size()) break;
    const unsigned weight = at(list, weight_at) | (at(list, weight_at + 1) << 8);
    const bool weight_ok = (weight >= kFreeFormMinWeight && weight <= kFreeFormMaxWeight) ||
                           weight == kFreeFormPinnedWeight;
    if (weight_ok && list[weight_at + 2] == ' ' && gb_characters(list.substr(i, 2 * chars)))
      return 2 * chars + 3;
  }
  return 0;
}

}  // namespace

bool memory_text_sound(std::string_view text, bool may_be_cut) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = at(text, i);
    if (is_lead(b)) {
      if (i + 1 == text.size()) return may_be_cut;
      if (!is_trail(at(text, i + 1))) return false;
      ++i;
    } else if (!(b >= 0x20 && b <= 0x7E) && b != '\r' && b != '\n' && b != '\t') {
      return false;
    }
  }
  return true;
}

bool area_phrase_list_sound(std::string_view area) {
  const std::string_view list = before_nul(area);
  const std::size_t whole = phrase_list_extent(list);
  if (whole == list.size()) return true;
  // Only a list that fills its area can end in a cut entry.
  return list.size() == area.size() && cut_entry_sound(list.substr(whole));
}

bool selection_memory_sound(std::string_view bytes) {
  return bytes.size() == kSelectionMemoryBytes && text_area_sound(bytes.substr(0, kSelectionLinesSize)) &&
         area_phrase_list_sound(bytes.substr(kMemoAutoPhrasesOff, kMemoAutoPhrasesSize)) &&
         text_area_sound(bytes.substr(kDoubleCharMemoOff, kDoubleCharMemoSize));
}

bool character_memory_sound(std::string_view bytes) {
  return bytes.size() == kDoubleCharMemoSize && text_area_sound(bytes);
}

bool sentence_memory_sound(std::string_view bytes) {
  // Behind the NUL that ends the sentences lie stale bytes of older ones.
  return bytes.size() == kSentenceBytes && text_area_sound(bytes);
}

bool recent_pinyin_phrases_sound(std::string_view bytes) {
  return bytes.size() == kRecentPinyinSaved && area_phrase_list_sound(bytes);
}

bool recent_free_form_phrases_sound(std::string_view bytes) {
  if (bytes.size() != kWubiRecentListSize) return false;
  if (bytes[0] == '\0') return true;  // an empty list: the area as cleared
  if (bytes[0] != ' ') return false;
  std::size_t i = 1;
  while (i < bytes.size() && at(bytes, i) >= 0x80) {
    const std::size_t entry = free_form_entry(bytes, i);
    if (entry == 0) {
      // The last entry may be cut by the end of the area.
      return bytes.size() - i < 2 * kFreeFormMaxChars + 3;
    }
    i += entry;
  }
  return true;
}

bool letter_blocks_sound(std::string_view bytes) {
  if (bytes.size() != kLetterBlocksBytes) return false;
  for (std::size_t k = 0; k < kLetterBlockCount; ++k) {
    const char letter = static_cast<char>('a' + k);
    if (bytes[k * kLetterBlockBytes] != letter || bytes[k * kLetterBlockBytes + 1] != letter) return false;
  }
  return true;
}

bool auto_phrases_sound(std::string_view scrambled) {
  if (scrambled.empty() || scrambled.size() > kAutoPhraseMax) return false;
  std::string plain(scrambled);
  lmfilejm1(plain.data(), plain.size());
  return phrase_list_sound(plain);
}
