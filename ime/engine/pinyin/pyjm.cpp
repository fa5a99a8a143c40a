/*
 * Looks up the characters listed for the first key held and tests whether a text is already among
 * the candidates. pyjm1 finds the letter's line in a list, then either copies it to gbks1 or
 * appends its characters to hzcbuf, asking zccmcl before each one so that none is offered twice.
 * zccmcl is a thin wrapper that turns the match from find_candidate_text into a flag or an item
 * number.
 */
#include "ime/engine/pinyin/pyjm.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/datablock.h"
#include "common/gbindex.h"
#include "ime/engine/candidate_list.h"
#include "common/pinyin_tables.h"
#include "common/settings.h"
#include "ime/engine/composition.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/single_characters.h"

char gbks1[300] = {};

namespace {

constexpr std::size_t kFirstKeyCopyAt = 276;

// NUL and line breaks count as separators too, so zero padding in a list is skipped like blanks.
bool is_separator(unsigned char c) { return c <= 0x20; }
bool is_gb_byte(unsigned char c) { return c >= 0x80; }

// The first line of the scanned part of `list` that begins with `letter`:
// offset of the byte after the letter and the line's end. False when none.
bool find_letter_line(const char* list, char letter, std::size_t& begin, std::size_t& end) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(list);
  std::size_t i = 0;
  while (i < kLetterListScan) {
    while (i < kLetterListScan && is_separator(bytes[i])) ++i;
    if (i >= kLetterListScan) break;
    std::size_t line_end = i;
    while (line_end < kLetterListScan && !is_separator(bytes[line_end])) ++line_end;
    if (list[i] == letter) {
      begin = i + 1;
      end = line_end;
      return true;
    }
    i = line_end;
  }
  return false;
}

}  // namespace

int pyjm1(const char* list, int mode) {
  if (!list) return 0;
  const char letter = lumo.keys[0];
  std::size_t begin = 0;
  std::size_t end = 0;
  if (mode == 2) {
    gbks1[0] = '\0';
    if (!find_letter_line(list, letter, begin, end)) return 0;
    const std::size_t n = std::min(kLetterLookupBytes, end - begin);
    std::memcpy(gbks1, list + begin, n);
    gbks1[n] = '\0';
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(list) + begin;
    // The copy in gbks1 stays filled even when the line does not start with a GB character and 0
    // is returned.
    if (end - begin < 2 || !is_gb_lead(bytes[0])) return 0;
    return gb_code(bytes[0], bytes[1]);
  }
  lumo.keys[kFirstKeyCopyAt] = letter;
  if (!hzcbuf || !find_letter_line(list, letter, begin, end)) return 0;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(list);
  int count = 0;
  std::size_t i = begin;
  // Both limits are offsets from the start of the list, not from the start of this line.
  while (i + 1 < end && i + 1 < kLetterListChars) {
    if (!is_gb_lead(bytes[i]) || bytes[i + 1] < 0x40) {
      ++i;
      continue;
    }
    // The text passed is the whole rest of the line, so mode 0 is needed: an exact match would
    // compare a candidate with all the remaining characters.
    if (zccmcl(hzcbuf, list + i, 0) != 0) {
      const char item[] = {'0', list[i], list[i + 1], ' '};
      if (!append_candidate_text(std::string_view(item, sizeof item), kCandidateBufferSize)) break;
      ++count;
    }
    i += 2;
  }
  return count;
}

// With prefix set, the item may be a prefix of text, not the reverse: for text 啊阿 the item "0啊"
// matches, but "0啊呀" does not. Without it, the item must equal the whole GB run of text.
bool find_candidate_text(const char* buffer, std::size_t length, const char* text, bool prefix,
                         CandidateTextMatch& found) {
  if (!buffer || !text) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(buffer);
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  // The GB run of text: characters while their first byte is a GB byte.
  std::size_t run = 0;
  while (is_gb_byte(t[run]) && t[run + 1] != 0) run += 2;
  if (run == 0) return false;
  // An item must at least begin with text's first character; the search
  // for those two bytes skips most of the buffer at memchr speed.
  const std::string_view all(buffer, length);
  const std::string_view needle(text, prefix ? 2 : run);
  for (std::size_t pos = all.find(needle); pos != std::string_view::npos; pos = all.find(needle, pos + 1)) {
    std::size_t start = pos;
    while (start > 0 && !is_separator(b[start - 1])) --start;
    std::size_t first_gb = start;
    while (first_gb < pos && !is_gb_byte(b[first_gb])) ++first_gb;
    // This also rejects hits in the middle of a phrase or across the halves of two characters.
    if (first_gb != pos) continue;  // not where the item's text begins
    std::size_t item_end = pos;
    while (item_end < length && !is_separator(b[item_end])) ++item_end;
    std::size_t p = pos;
    std::size_t q = 0;
    while (p + 1 < item_end && is_gb_byte(b[p]) && is_gb_byte(t[q]) && b[p] == t[q] && b[p + 1] == t[q + 1]) {
      p += 2;
      q += 2;
    }
    const bool item_ends = p >= length || !is_gb_byte(b[p]);
    if (q == 0 || !item_ends || (!prefix && is_gb_byte(t[q]))) continue;
    std::size_t scan_begin = start;
    while (scan_begin > 0 && is_separator(b[scan_begin - 1])) --scan_begin;
    int number = 0;
    for (std::size_t i = 0; i <= start; ++i)
      if (!is_separator(b[i]) && (i == 0 || is_separator(b[i - 1]))) ++number;
    // The number counts from 1, and the range takes in the separators before the item. In "0啊 0阿 "
    // the text 阿 gives number 2 and bytes 3 up to 7.
    found = CandidateTextMatch{number, scan_begin, item_end};
    return true;
  }
  return false;
}

// The result's sense depends on mode: 2 gives the item's number or 0 when absent, while the others
// give 0 when present and 1 when absent.
int zccmcl(const char* buffer, const char* text, int mode) {
  const int absent = mode == 2 ? 0 : 1;
  if (!buffer || !text) return absent;
  CandidateTextMatch found;
  if (!find_candidate_text(buffer, strnlen(buffer, kCandidateBufferSize), text, mode == 0, found)) return absent;
  return mode == 2 ? found.number : 0;
}

