/*
 * Turns each key of the prompt into candidates. lmzlrk1 stores the key in lumo.keys and chooses by
 * the count: up to two keys list the user's symbols, more keys search the sentence memory through
 * lmzlrk3. A found sentence stays whole in lumo.pred_text while only its beginning goes to hzcbuf,
 * so that a '.' as the next key can offer all of it. Pinyin mode has only the symbol list.
 */
#include "ime/engine/learning/semicolon_prompt.h"

#include <cstring>
#include <string>
#include <string_view>

#include "common/datablock.h"
#include "common/encoding.h"
#include "common/settings.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/learning/gb_chars.h"
#include "ime/engine/learning/sentence_memory.h"
#include "ime/engine/system_keys.h"
#include "ime/engine/wubi/wubi_table.h"

namespace {

constexpr std::int64_t kPinyinMaxKeys = 2;
constexpr int kSoftKeyLongShortText = 9;  // skeyout: a long short text waits in hzcbuf
constexpr unsigned char kNoLetter = 255;

std::int64_t& kc() { return lumo.key_count; }

void add_key(std::uint16_t key) {
  if (kc() == 0) {
    std::memset(lumo.keys, 0, 30);
    lumo.pred_tail[0] = '\0';
  }
  // A comma is kept as help1, which list_symbols accepts for any byte of a code and lmzlrk3 for
  // any letter after the first.
  const char c = key == ',' ? help1 : static_cast<char>(key);
  if (kc() < kPromptMaxKeys) {
    lumo.keys[kc()] = c;
    ++kc();
  } else {
    lumo.keys[kPromptMaxKeys] = c;
  }
}

// The lines of the user's symbols whose code is exactly the typed keys.
int list_symbols(const char* text, std::size_t length) {
  const std::size_t n = static_cast<std::size_t>(kc());
  int count = 0;
  std::size_t i = 0;
  while (i < length) {
    while (i < length && learning::byte_at(text, i) <= 0x20) ++i;
    if (i >= length) break;
    const std::size_t line = i;
    // The code must be followed by a blank, so a longer code with the same beginning does not
    // match. With no keys typed nothing matches, as a line begins with a non-blank byte.
    bool match = line + n < length && text[line + n] == ' ';
    for (std::size_t j = 0; match && j < n; ++j) match = text[line + j] == lumo.keys[j] || lumo.keys[j] == help1;
    if (match) {
      std::size_t from = line + n;
      while (from < length && text[from] == ' ' && from - line < kSymbolTextStartMax) ++from;
      std::size_t to = from;
      // A text that starts further in than the blanks may reach is empty.
      if (from < length && text[from] != ' ')
        while (to < length && learning::byte_at(text, to) > 0x20 && to - line <= kSymbolTextEndMax) ++to;
      const std::string item = "0" + std::string(text + from, to - from) + " ";
      // The list stops where the candidate buffer ends.
      if (!append_candidate_text(item, kCandidateBufferSize)) break;
      ++count;
    }
    while (i < length && learning::byte_at(text, i) >= 0x20) ++i;
  }
  return count;
}

// Gives kNoLetter for anything that is not a whole two-byte character, which stops a match at a
// separator or at the memory's end.
unsigned char first_letter_at(const char* memory, std::size_t p, std::size_t length, const char* table) {
  if (p + 1 >= length || learning::char_len(memory, p, length) != 2) return kNoLetter;
  return Lmhzcode1(learning::pair_at(memory, p), table);
}

}  // namespace

int lmzlrk3(const char* memory, const char* table, std::size_t length) {
  if (!memory || !table || !hzcbuf) return 0;
  const int n = static_cast<int>(kc() < kPromptMaxKeys ? kc() : kPromptMaxKeys);
  if (n <= 0) return 0;
  std::size_t p = 0;
  while (p + 1 < length) {
    if (learning::byte_at(memory, p) < 0x80) {
      ++p;
      continue;
    }
    bool match = first_letter_at(memory, p, length, table) == static_cast<unsigned char>(lumo.keys[0]);
    for (int j = 1; match && j < n; ++j) {
      const unsigned char letter = first_letter_at(memory, p + 2 * static_cast<std::size_t>(j), length, table);
      match = letter != kNoLetter && (letter == static_cast<unsigned char>(lumo.keys[j]) || lumo.keys[j] == help1);
    }
    if (!match) {
      // Two bytes on, so that the next try does not begin at a trail byte.
      p += 2;
      continue;
    }
    std::string found = "0";
    std::size_t q = p;
    // The copy begins at the matched character, not at the sentence's start. The size is tested
    // before each character, so at 48 bytes one more two-byte character is taken, giving 50.
    while (q < length && learning::byte_at(memory, q) > 0x20 && found.size() - 1 <= kPromptSentenceMax) {
      const std::size_t len = learning::char_len(memory, q, length);
      found.append(memory + q, len);
      q += len;
    }
    bounded_copy(lumo.pred_text, sizeof lumo.pred_text, found);
    const std::size_t typed = static_cast<std::size_t>(lmyjcd(found.c_str() + 1, n));
    clear_candidates();
    append_candidate_text(std::string_view(found).substr(0, 1 + typed), kCandidateBufferSize);
    return 1;
  }
  return 0;
}

int lmzlrk1(std::uint16_t key, char* block, LMMEM* layout) {
  if (!block || !layout || !hzcbuf) return 0;
  const bool pinyin = szsj1.pinyin_mode == 1;
  if (pinyin && kc() > kPinyinMaxKeys) return 0;
  // Space just sent a long short text through hzcbuf; the reply still has
  // to read it from there.
  if (skeyout == kSoftKeyLongShortText) return 0;
  // Backspace adds no key here and goes on to the symbol list with the keys now counted.
  if (!pinyin && key != enginekey::kBackSpace) {
    lumo.page_count = 0;
    add_key(key);
    pygbwz = static_cast<std::int32_t>(kc());
    if (kc() > 2) {
      if (key == '.') {
        const std::string whole(lumo.pred_text, strnlen(lumo.pred_text, sizeof lumo.pred_text));
        clear_candidates();
        append_candidate_text(whole + " ", kCandidateBufferSize);
        lumo.pred_text[0] = '\0';
        return 1;
      }
      // The old sentence is dropped before the search, so a failed one leaves nothing for a later
      // '.'.
      lumo.pred_text[0] = '\0';
      return lmzlrk3(block + layout->sentmem_off, block + layout->wbcode_off, kSentenceMemorySize);
    }
  }
  pygbwz = static_cast<std::int32_t>(kc());
  lumo.pred_text[0] = '\0';
  if (layout->zdfh_len == 0) return 0;
  return list_symbols(block + layout->zdfh_off, layout->zdfh_len);
}
