#include "ime/engine/pinyin/pyjm.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/datablock.h"
#include "common/gbindex.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"

char gbks1[300] = {};

namespace {

constexpr std::size_t kFirstKeyCopyAt = 276;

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
    if (end - begin < 2 || !is_gb_lead(bytes[0])) return 0;
    return gb_code(bytes[0], bytes[1]);
  }
  lumo.keys[kFirstKeyCopyAt] = letter;
  if (!hzcbuf || !find_letter_line(list, letter, begin, end)) return 0;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(list);
  int count = 0;
  std::size_t i = begin;
  while (i + 1 < end && i + 1 < kLetterListChars) {
    if (!is_gb_lead(bytes[i]) || bytes[i + 1] < 0x40) {
      ++i;
      continue;
    }
    if (zccmcl(hzcbuf, list + i, 0) != 0) {
      const char item[] = {'0', list[i], list[i + 1], ' '};
      if (!append_candidate_text(std::string_view(item, sizeof item), kCandidateBufferSize)) break;
      ++count;
    }
    i += 2;
  }
  return count;
}

int zccmcl(const char* buffer, const char* text, int mode) {
  const int absent = mode == 2 ? 0 : 1;
  if (!buffer || !text) return absent;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(buffer);
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  const std::size_t length = strnlen(buffer, kCandidateBufferSize);
  std::size_t i = 0;
  int number = 0;
  while (i < length) {
    while (i < length && is_separator(b[i])) ++i;
    if (i >= length) break;
    ++number;
    std::size_t item_end = i;
    while (item_end < length && !is_separator(b[item_end])) ++item_end;
    // The item's text starts at its first GB byte (after digit and hints).
    std::size_t p = i;
    while (p < item_end && !is_gb_byte(b[p])) ++p;
    std::size_t q = 0;
    int matched = 0;
    while (p + 1 < item_end && is_gb_byte(b[p]) && is_gb_byte(t[q]) && b[p] == t[q] &&
           b[p + 1] == t[q + 1]) {
      p += 2;
      q += 2;
      ++matched;
    }
    const bool item_ends = p >= length || !is_gb_byte(b[p]);
    const bool text_ends = !is_gb_byte(t[q]);
    if (matched > 0 && item_ends && (mode == 0 || text_ends)) return mode == 2 ? number : 0;
    i = item_end;
  }
  return absent;
}
