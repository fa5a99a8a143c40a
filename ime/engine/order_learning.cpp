/*
 * Lets committed text change the order in which candidates stand. Single characters and Wubi
 * phrases simply move to the front of their list; a Pinyin phrase gains weight in its section and
 * moves ahead of lighter entries. lmcxtz learns one exact phrase, while lmcxtz3 walks a longer
 * text and has lmcxtz4 learn an entry that the rest of it begins with. Both find the section by
 * letter and length, and settle writes the weight, reorders and, at saturation, ages. Changes go
 * through table_write and table_move_back, since lookups keep answers by position and direct
 * writes would go uncounted.
 */
#include "ime/engine/order_learning.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/block_writes.h"
#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/engine/pinyin/dictionary_search.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/syllable_codes.h"

namespace {

constexpr unsigned char kGb2312Low = 0xA1;
constexpr int kLetters = 26;
constexpr int kSections = 4;
constexpr unsigned kFirstWeightStep = 8;
constexpr unsigned kAgeingFrom = 59;
constexpr unsigned kSteepAgeing = 5;
constexpr std::size_t kMaxPhraseBytes = 60;

bool is_gb_pair(const unsigned char* p) { return p[0] > 0x80 && p[1] > 0x3F; }

std::uint16_t read_u16(const char* at) {
  std::uint16_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// Weight of an entry: its two bytes read as u16 (low then high).
std::uint16_t weight_at(const char* p) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}

// An entry of a Pinyin section: its text (bytes above 0x3F) and the two
// weight bytes behind it.
struct Entry {
  std::size_t at = 0;
  std::size_t length = 0;  // text bytes
};

// Reads the entry at or after i and leaves i behind its weight bytes: a text of 4 bytes at 10 has
// its weight at 14 and 15, and i becomes 16. Start i at 0 or where the last call left it, never
// inside an entry.
bool next_entry(const char* section, std::size_t section_length, std::size_t& i, Entry& entry) {
  const auto* b = reinterpret_cast<const unsigned char*>(section);
  while (i < section_length && b[i] <= 0x3F) ++i;
  if (i >= section_length) return false;
  std::size_t end = i;
  while (end < section_length && b[end] > 0x3F) ++end;
  // An entry without room for both weight bytes ends the walk, so callers read them unchecked.
  if (end + 2 > section_length) return false;
  entry = Entry{i, end - i};
  i = end + 2;
  return true;
}

// The section of letter (its block in the Pinyin dictionary) for phrases
// of `chars` characters.
struct Section {
  char* begin = nullptr;
  std::size_t length = 0;
};

// Goes from the dictionary's letter table to the letter's block, then from the block's own table
// to the section. Each offset is checked before use, and a false return leaves the caller nothing
// to learn from. An empty section passes; walks over it find no entry.
bool pinyin_section(char* dictionary, std::uint32_t dictionary_length, char letter, std::size_t chars, Section& out) {
  if (!dictionary || letter < 'a' || letter > 'z' || chars < 2 || dictionary_length < kDictHeaderSize) return false;
  if (std::memcmp(dictionary, "PY", 2) != 0) return false;
  const int k = letter - 'a';
  const std::uint32_t start = getpyczlong(dictionary + 2, k);
  const std::uint32_t end = getpyczlong(dictionary + 2, k + 1 <= kLetters ? k + 1 : kLetters);
  if (start < kDictHeaderSize || end <= start || end > dictionary_length || end - start < kLetterBlockHeader) return false;
  char* block = dictionary + start;
  if (block[0] != static_cast<char>(letter - 'a' + 'A')) return false;
  // Two, three and four characters have sections 0, 1 and 2; five or more share section 3.
  const int index = static_cast<int>(std::min<std::size_t>(chars - 2, kSections - 1));
  const std::uint32_t from = getpyczlong(block + 2, index);
  const std::uint32_t to = getpyczlong(block + 2, index + 1);
  if (from < kLetterBlockHeader || to < from || to > end - start) return false;
  out = Section{block + from, to - from};
  return true;
}

// The letters a phrase is looked for under: the low byte of `letters`;
// then, when the high byte is a letter (a fuzzy partner initial), that one;
// then r for l and w for h when those fuzzy settings are on.
struct Tries {
  char letter[3] = {};
  int count = 0;
};
Tries letters_to_try(std::uint16_t letters) {
  Tries t;
  const char low = static_cast<char>(letters & 0xFF);
  const char partner = static_cast<char>(letters >> 8);
  if (low < 'a' || low > 'z') return t;
  t.letter[t.count++] = low;
  // Without a partner letter the list ends here, before r and w are considered.
  if (partner < 'a' || partner > 'z') return t;
  t.letter[t.count++] = partner;
  if (low == 'l' && szsj1.fuzzy_l_r == 1) t.letter[t.count++] = 'r';
  if (low == 'h' && szsj1.fuzzy_wang_huang == 1) t.letter[t.count++] = 'w';
  return t;
}

// Raises the weight of the entry and keeps the section in order; ages it
// when the high byte saturates.
void settle(const Section& section, const Entry& entry, unsigned low, unsigned high) {
  const char weight[2] = {static_cast<char>(low), static_cast<char>(high)};
  // The weight is written before the move, because czpxmp carries the two bytes along with the
  // text; after it entry.at may be out of date, which the ageing walk does not use.
  if (!table_write(section.begin, section.length, entry.at + entry.length, weight, sizeof weight)) return;
  czpxmp(section.begin, section.length, entry.at, entry.length, static_cast<std::uint16_t>(low | (high << 8)));
  if (high == kMaxWeightByte) czpxmp0(section.begin, section.length);
}

bool learn_exact(const char* text, std::size_t bytes, char* dictionary, std::uint32_t length, char letter) {
  Section section;
  if (!pinyin_section(dictionary, length, letter, bytes / 2, section)) return false;
  std::size_t i = 0;
  Entry entry;
  while (next_entry(section.begin, section.length, i, entry)) {
    if (entry.length != bytes || std::memcmp(section.begin + entry.at, text, bytes) != 0) continue;
    const char* w = section.begin + entry.at + entry.length;
    const unsigned low = static_cast<unsigned char>(w[0]);
    // A whole phrase chosen raises the high byte, worth 256: low 8 and high 2 go from 520 to 776.
    const unsigned high = std::min<unsigned>(static_cast<unsigned char>(w[1]) + 1, kMaxWeightByte);
    settle(section, entry, low, high);
    return true;
  }
  return false;
}

// The longest entry of two characters or more that the text begins with.
int learn_prefix(const char* text, std::size_t bytes, char* dictionary, std::uint32_t length, char letter) {
  Section section;
  if (!pinyin_section(dictionary, length, letter, bytes / 2, section)) return 0;
  std::size_t i = 0;
  Entry entry;
  Entry best;
  bool found = false;
  while (next_entry(section.begin, section.length, i, entry)) {
    if (entry.length < 4 || entry.length > bytes || entry.length % 2 != 0) continue;
    if (std::memcmp(section.begin + entry.at, text, entry.length) != 0) continue;
    // Strictly longer, so among equal entries the first one is kept.
    if (!found || entry.length > best.length) {
      best = entry;
      found = true;
    }
  }
  if (!found) return 0;
  const char* w = section.begin + best.at + best.length;
  unsigned low = static_cast<unsigned char>(w[0]);
  unsigned high = static_cast<unsigned char>(w[1]);
  // With high 0 a low byte of 8 becomes 16, with high 1 it becomes 9. Past kMaxWeightByte low
  // restarts at 0 and high takes the carry.
  low += high == 0 ? kFirstWeightStep : 1;
  if (low > kMaxWeightByte) {
    low = 0;
    high = std::min<unsigned>(high + 1, kMaxWeightByte);
  }
  settle(section, best, low, high);
  return static_cast<int>(best.length / 2);
}

}  // namespace

void dhzcxtz(std::uint16_t character, std::uint16_t* list, std::uint32_t count) {
  if (learning_paused()) return;  // privacy: nothing typed is learned
  // In memory order the lead byte comes first, so on a little-endian machine it is the low byte:
  // B0 A1 reads as 0xA1B0.
  if (!list || (character & 0xFF) < 0x80) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (list[i] != character) continue;
    // Lookups keep answers per list position: the move must be counted.
    table_move_back(reinterpret_cast<char*>(list), count * sizeof *list, 0, i * sizeof *list, sizeof *list);
    return;
  }
}

void lmcxtz1(char* block) {
  if (learning_paused()) return;  // privacy: nothing typed is learned
  if (!block) return;
  const auto* t = reinterpret_cast<const unsigned char*>(lumo.out_text);
  if (strnlen(lumo.out_text, 3) != 2 || !is_gb_pair(t)) return;
  // With both bytes from 0xA1 up the character is not looked for in this list: B0 A1 returns here,
  // 81 40 goes on.
  if (t[0] >= kGb2312Low && t[1] >= kGb2312Low) return;
  dhzcxtz(read_u16(lumo.out_text), reinterpret_cast<std::uint16_t*>(block + lmmem0.gbkchars_off),
          lmmem0.gbkchars_len / 2);
}

void lmcxtz(const char* text, std::uint16_t letters, char* block) {
  if (learning_paused()) return;  // privacy: nothing typed is learned
  if (!text || !block) return;
  const std::size_t bytes = strnlen(text, kMaxPhraseBytes);
  char* dictionary = block + lmmem0.dict_off;
  const bool pinyin = std::memcmp(dictionary, "PY", 2) == 0;
  if (bytes == 2 && szsj1.pinyin_mode == 1) {
    dhzcxtz(read_u16(text), reinterpret_cast<std::uint16_t*>(block + lmmem0.gbchars_off), lmmem0.gbchars_len / 2);
    return;
  }
  if (bytes < 4) return;
  if (!pinyin) {
    // The Wubi dictionary: the phrase with its ";" and blank to the front.
    const std::uint32_t length = lmmem0.dict_len;
    const std::string_view all(dictionary, length);
    // A hit may lie inside a longer phrase or across two characters. Only one with a separator or
    // the dictionary's edge on both sides is a whole entry; otherwise the search resumes one byte
    // on.
    for (std::size_t at = all.find(std::string_view(text, bytes)); at != std::string_view::npos;
         at = all.find(std::string_view(text, bytes), at + 1)) {
      const bool starts = at == 0 || static_cast<unsigned char>(all[at - 1]) < 0x40;
      const bool ends = at + bytes >= length || static_cast<unsigned char>(all[at + bytes]) < 0x40;
      if (!starts || !ends) continue;
      // The separator moves with the phrase, or the neighbours would run together: 4 bytes of text
      // move 6.
      std::size_t end = at + bytes;
      if (end < length && all[end] == ';') ++end;
      if (end < length && all[end] == ' ') ++end;
      table_move_back(dictionary, length, 0, at, end - at);
      return;
    }
    return;
  }
  const Tries tries = letters_to_try(letters);
  // The first letter whose section holds the phrase ends the search, so only one entry gains
  // weight.
  for (int k = 0; k < tries.count; ++k)
    if (learn_exact(text, bytes, dictionary, lmmem0.pydict_len, tries.letter[k])) return;
}

int lmcxtz4(const char* text, char* dictionary, std::uint16_t letters) {
  if (learning_paused()) return 0;  // privacy: nothing typed is learned
  if (!text || !dictionary) return 0;
  const std::size_t bytes = strnlen(text, kMaxPhraseBytes) & ~std::size_t{1};
  if (bytes < 4) return 0;
  const Tries tries = letters_to_try(letters);
  for (int k = 0; k < tries.count; ++k)
    if (const int n = learn_prefix(text, bytes, dictionary, lmmem0.pydict_len, tries.letter[k])) return n;
  return 0;
}

void lmcxtz3(const char* text, char* dictionary, std::uint32_t /*length*/, char* gb2312_list, std::uint32_t count) {
  if (learning_paused()) return;  // privacy: nothing typed is learned
  if (!text || !dictionary || std::memcmp(dictionary, "PY", 2) != 0) return;
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  if (t[0] < 0x80) return;
  const std::size_t bytes = strnlen(text, kMaxPhraseBytes);
  if (bytes == 2) {
    dhzcxtz(read_u16(text), reinterpret_cast<std::uint16_t*>(gb2312_list), count);
    return;
  }
  // The block's start is computed back from the dictionary, so the pointer passed in must lie in
  // the block at dict_off.
  char* block = dictionary - lmmem0.dict_off;
  for (std::size_t at = 0; at + 4 <= bytes;) {
    if (!is_gb_pair(t + at)) break;
    // The phrase is filed under the initial of its first syllable: as typed
    // for the first one, else as the characters read.
    std::uint16_t letters = 0;
    if (at == 0 && inbuf1[0] >= 'a' && inbuf1[0] <= 'z') letters = getczpysm(inbuf1);
    if (letters == 0) {
      char codes[kPhraseCodesSize];
      getczpymb(text + at, codes, block);
      if (codes[0] != '\0') letters = getczpysm(codes);
    }
    const int learned = lmcxtz4(text + at, dictionary, letters);
    // A learned phrase of 3 characters moves on by 6 bytes; when nothing was learned the walk
    // still advances one character, or it would never end.
    at += 2 * static_cast<std::size_t>(std::max(learned, 1));
  }
}

void czpxmp(char* section, std::size_t section_length, std::size_t position, std::size_t length,
            std::uint16_t weight) {
  if (!section || position + length + 2 > section_length) return;
  std::size_t i = 0;
  Entry entry;
  while (next_entry(section, section_length, i, entry) && entry.at < position) {
    // Equal weights stay ahead. Among 900, 700 and 500, an entry raised to 776 goes before 700.
    // After the move the offsets of the walk no longer hold, hence the return.
    if (weight_at(section + entry.at + entry.length) >= weight) continue;
    table_move_back(section, section_length, entry.at, position, length + 2);
    return;
  }
}

void czpxmp0(char* section, std::size_t section_length) {
  std::size_t i = 0;
  Entry entry;
  while (next_entry(section, section_length, i, entry)) {
    const std::size_t at = entry.at + entry.length + 1;
    const auto high = static_cast<unsigned char>(section[at]);
    unsigned char aged = high;
    // The low byte is left alone; a high byte of 20 becomes 19, 59 becomes 54 and 0 stays 0.
    if (high >= 1 && high < kAgeingFrom) aged = static_cast<unsigned char>(high - 1);
    else if (high >= kAgeingFrom && high <= kMaxWeightByte) aged = static_cast<unsigned char>(high - kSteepAgeing);
    if (aged != high) table_write(section, section_length, at, &aged, 1);
  }
}
