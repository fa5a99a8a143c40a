/*
 * Walks running text, asks pycom_sp how many typed syllables read from each place, and turns the
 * matches into graded candidates. The sentence region is scanned first; then the section of the
 * extended phrase file for the second syllable's letter is unscrambled in place and scanned the
 * same way. Each match passes through the shared buffer pyczout, which is filled, cut and then
 * copied or inserted, so those steps depend on their order. qpyczdj0 and pywbbuf hold the best
 * grade and its text; neither is reset here, so they carry over from the first scan to the second.
 */
#include "ime/engine/pinyin/sentence_search.h"

#include <algorithm>
#include <cstring>

#include "common/datablock.h"
#include "common/encoding.h"
#include "common/gbindex.h"
#include "common/scrambler.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/pinyin/candidate_insert.h"
#include "ime/engine/pinyin/dictionary_search.h"
#include "ime/engine/pinyin/fuzzy_match.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/punctuation_sets.h"
#include "ime/engine/learning/sentence_memory.h"  // getyjkjscd
#include "ime/engine/pinyin/syllable_codes.h"

namespace {

constexpr std::size_t kHeaderBytes = 120;
constexpr std::size_t kSecondTagAt = 116;
// Clears bits 28 to 30 but keeps bit 31, so an entry with the top bit set still fails the range
// checks on section starts.
constexpr std::uint32_t kOffsetMask = 0x8FFFFFFF;
// Also the limit for the length of a section, not just for where it starts.
constexpr std::uint32_t kMaxSectionStart = 0x180000;
// Entry 26 ends section 'z', so entry s + 1 exists for every letter.
constexpr int kEndEntry = 26;
constexpr std::size_t kMatchTextMax = 58;
// Compared with the last value pyczaddout returned: above it, further whole matches are passed
// over, though the scan itself runs on.
constexpr int kInsertStop = 5449;
constexpr std::size_t kSegment = 0x10000;

bool is_gb_pair(const unsigned char* p, std::size_t available) {
  return available >= 2 && p[0] > 0x80 && p[1] > 0x3F;
}

// Entry i lies at byte 4 + 4 * i, little-endian; entry 26 fills bytes 108 to 111, ahead of the
// second tag at 116.
std::uint32_t header_entry(const char* header, int i) {
  const auto* b = reinterpret_cast<const unsigned char*>(header + 4 + 4 * i);
  return (b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24)) & kOffsetMask;
}

char folded_letter(char initial) {
  switch (initial) {
    case 'i': return 'c';
    case 'u': return 's';
    case 'v': return 'z';
    default: return initial;
  }
}

// Syllables count from 1: the final of syllable 2 is codes[3]. A syllable beyond the typed codes
// counts as having no final.
bool typed_final(const char* codes, int n, int syllable) {
  const int at = 2 * syllable - 1;
  return at < n && codes[at] != kWildcard;
}

// The grade of a stretch that reads as all ms typed syllables.
int complete_grade(const char* codes, int n, int ms, int kind) {
  // 0 means the caller does not insert the match: two syllables need both finals typed.
  if (ms <= 2) return typed_final(codes, n, 1) && typed_final(codes, n, 2) ? 800 : 0;
  if (ms == 3) {
    // All three finals typed give 1000 + 10 + 10 + 101 = 1121, or 1131 from the extended file.
    return 1000 + (typed_final(codes, n, 1) ? 10 : 0) + (typed_final(codes, n, 2) ? 10 : 0) +
           (typed_final(codes, n, 3) ? 101 : 0) + (kind == 2 ? 10 : 0);
  }
  // Four syllables give 1040, five 2050, six 1000 + 60 + 1000 + 4096 = 6156, before the 51 for the
  // extended file.
  return 1000 + 10 * ms + (ms > 4 ? 1000 : 0) + (ms > 5 ? 4096 : 0) + (kind == 2 ? 51 : 0);
}

// The text from p into pyczout: up to 58 bytes, before the first sentence
// mark; single bytes are taken as they come. Returns where its first
// single byte lies (58 when it has none).
std::size_t take_match_text(const unsigned char* p, std::size_t available) {
  std::size_t out = 0;
  std::size_t first_single = kMatchTextMax;
  std::size_t i = 0;
  while (i < available && out < kMatchTextMax && p[i] != 0) {
    if (is_gb_pair(p + i, available - i)) {
      // A pair is taken whole or not at all, so the text cannot end in half a character.
      if (isbdfh(gb_code(p[i], p[i + 1]), 0) || out + 2 > kMatchTextMax) break;
      pyczout[out++] = static_cast<char>(p[i]);
      pyczout[out++] = static_cast<char>(p[i + 1]);
      i += 2;
    } else {
      if (first_single == kMatchTextMax) first_single = out;
      pyczout[out++] = static_cast<char>(p[i++]);
    }
  }
  pyczout[std::min(out, sizeof pyczout - 1)] = '\0';
  return first_single;
}

// Can shorten the text but not lengthen it: a position past its end leaves the earlier terminator
// in force.
void cut_text(std::size_t at) {
  if (at < sizeof pyczout) pyczout[at] = '\0';
}

void collect_search_result(char* block) {
  if (!block || lmmem0.pyscratch_off < kHeaderSize) return;
  char* results = block + lmmem0.pyscratch_off + kSearchResultAt;
  const std::size_t have = strnlen(results, kSearchResultMax + 1);
  // The text may already be kSearchResultMax long when one more match is added, so the area needs
  // room beyond that for pyczout, a blank and the terminator.
  if (have > kSearchResultMax) return;
  const std::size_t size = strnlen(pyczout, sizeof pyczout);
  std::memcpy(results + have, pyczout, size);
  results[have + size] = ' ';
  results[have + size + 1] = '\0';
}

}  // namespace

// The letter and "CKZ" must stand both at byte 0 and at byte 116, on either side of the offsets;
// the caller must provide 120 readable bytes.
int iszykzpyt(const char* header, char letter) {
  if (!header) return 0;
  return header[0] == letter && header[kSecondTagAt] == letter && std::memcmp(header + 1, "CKZ", 3) == 0 &&
         std::memcmp(header + kSecondTagAt + 1, "CKZ", 3) == 0;
}

int spyjkpyczjs1(int n, const char* codes, const char* text, const char* table, int length, char* block,
                 int kind) {
  // The number of typed syllables; a place matches in full when pycom_sp returns just this.
  const int ms = spczcd;
  if (!text || !codes || !table || length <= 0 || ms < 2 || lumo.key_count <= 2) return 0;
  const std::size_t available = static_cast<std::size_t>(length);
  const std::size_t span0 = static_cast<std::size_t>(std::max(getyjkjscd(0), 0));
  const std::size_t scan = kind == 0 ? std::min(available, static_cast<std::size_t>(std::max(getyjkjscd(1), 0)))
                                     : available;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  FirstCodeMemo first(codes, table, block);
  int count = 0;
  int e = 0;
  std::size_t p = 0;
  while (p < scan) {
    if (!is_gb_pair(bytes + p, available - p)) {
      ++p;
      // A zero after a single byte ends the used part of a 64 KiB segment once past its first
      // 0x200 bytes: a zero met at 0x300 moves the scan to 0x10000. Past 0x20200 it ends the scan.
      if (p < available && bytes[p] == 0) {
        if (p > 0x20200) break;
        if (p > 0x200 && p < kSegment) p = kSegment;
        else if (p > 0x10200 && p < 2 * kSegment) p = 2 * kSegment;
      }
    } else {
      // Most places start with a character that does not read as the first
      // code: the memo settles them here, where pycom_sp would find 0.
      int m = 0;
      if (n > 0 && first.matches(bytes[p], bytes[p + 1]))
        m = pycom_sp(text + p, available - p, n, codes, table, 3, block, &first);
      // A stretch that reads as some of the syllables, at least four, is kept just as the best
      // text in pywbbuf and is not inserted as a candidate. With seven typed, five matching give
      // 100 * 6 = 600; the cap is 1000.
      if (m > 3 && m != ms && yjsoms != 1) {
        const int q = std::min(ms <= 4 ? 3 * m + 100 : 100 * (m + 1), 1000);
        take_match_text(bytes + p, available - p);
        cut_text(2 * static_cast<std::size_t>(m));
        // Strictly greater, so the earlier of two equal grades stays.
        if (q > qpyczdj0) {
          qpyczdj0 = static_cast<std::uint16_t>(q);
          bounded_copy(pywbbuf, sizeof pywbbuf, pyczout);
        }
      }
      bool stop = false;
      if (m == ms) {
        const int q = complete_grade(codes, n, ms, kind);
        const std::size_t first_single = take_match_text(bytes + p, available - p);
        // In this mode the match goes to page_texts instead of the candidates. In full Pinyin a
        // later match overwrites an earlier one until one past the first 64 KiB ends the scan;
        // double Pinyin stops at the first.
        if (yjsoms == 1) {
          cut_text(2 * static_cast<std::size_t>(ms));
          bounded_copy(lumo.page_texts, sizeof lumo.page_texts, pyczout);
          zcdjjb = static_cast<std::uint16_t>(q);
          count = 1;
          stop = in_double_pinyin() || p > kSegment;
        } else if (e <= kInsertStop) {
          // Collected before the cuts below, so the prediction also gets the text that follows the
          // typed syllables.
          if (kind == 0 || (kind == 2 && m > 2)) collect_search_result(block);
          cut_text(first_single);
          if (kind == 2 && soyjs0 > 0 && ms <= 4) {
            // Once a match is counted, the extended file offers whole words only.
            const bool whole_word = first_single == 2 * static_cast<std::size_t>(ms) && (p == 0 || bytes[p - 1] <= 0x20);
            // Clearing m only blocks the insertion below; the match has been collected and still
            // counts in soyjs0.
            if (!whole_word) m = 0;
          }
          cut_text(2 * static_cast<std::size_t>(ms));
          ++soyjs0;
          if (m == ms && q != 0) {
            if (q > qpyczdj0) {
              qpyczdj0 = static_cast<std::uint16_t>(q);
              bounded_copy(pywbbuf, sizeof pywbbuf, pyczout);
            }
            e = pyczaddout(hzcbuf, pyczout, static_cast<std::uint16_t>(q + 1), 3);
            if (e > 0 && e != kInsertRefused) ++count;
          }
        }
      }
      if (stop) break;
      // In full Pinyin the rest of an extended-file phrase is skipped up to the next blank or
      // control byte, so a phrase is not matched from its middle. Elsewhere each following
      // character is tried as a start.
      if (kind == 2 && !in_double_pinyin()) {
        while (p < scan && bytes[p] > 0x20) ++p;
      } else {
        p += 2;
      }
    }
    // The rest of the first segment beyond span 0 is left out, and the scan goes on with what
    // follows the sentence memory.
    if (kind == 0 && p > span0 && p < kSegment) p = kSegment;
  }
  return count;
}

int spyjkpyczjs2(int n, const char* codes, const char* text, const char* table, int length, char* block,
                 int kind) {
  if (!codes) return 0;
  // Two syllables need both finals; three need at least one, as bare initials would match far too
  // much text.
  if (n == 4 && (codes[1] == kWildcard || codes[3] == kWildcard)) return 0;
  if (n == 6 && codes[1] == kWildcard && codes[3] == kWildcard && codes[5] == kWildcard) return 0;
  const int found = spyjkpyczjs1(n, codes, text, table, length, block, kind);
  if (kind > 0 || !block || lmmem0.kzck_off < kHeaderSize) return found;

  // Code 'o' does not tell which vowel was typed, so the key itself names the file's letter.
  const char first = codes[0] == 'o' ? lumo.keys[0] : folded_letter(codes[0]);
  char* header = block + lmmem0.kzck_off + kExtendedFileAt;
  if (!iszykzpyt(header, first == 'v' ? 'z' : first)) return found;

  char second = codes[2];
  // A zero-initial second syllable is spelled out again to learn its first letter, since sections
  // go by letter and not by code.
  if (second == 'o') {
    const char code4[4] = {codes[2], codes[3], 0, 0};
    getqpy1(pinyin_region(block), code4, 1);
    second = hzpy[0];
  }
  second = folded_letter(second);
  if (second < 'a' || second > 'z') return found;

  // Offsets are bounded by the file itself: its end entry, within what the
  // extended phrase area can hold.
  const std::uint32_t file_length = header_entry(header, kEndEntry);
  if (file_length < kHeaderBytes || file_length > kExtendedFileMax) return found;
  const int s = second - 'a';
  const std::uint32_t start = header_entry(header, s);
  const std::uint32_t end = header_entry(header, s + 1);
  if (start < kHeaderBytes || start > kMaxSectionStart || end <= start || end - start > kMaxSectionStart ||
      end > file_length)
    return found;
  char* section = header + start;
  const std::size_t size = end - start;
  // A section starts with its own letter once readable. It stays unscrambled in the block, so
  // later calls skip this step.
  if (section[0] != second) {
    lmfilejm1(section, size);
    if (section[0] != second) {
      lmfilejm0(section, size);  // not a section of this file: leave it as it was
      return found;
    }
  }
  // Matches counted in soyjs0 by the first scan make this one stricter: for up to four syllables
  // it then takes whole phrases only.
  return found + spyjkpyczjs1(n, codes, section, table, static_cast<int>(size), block, 2);
}
