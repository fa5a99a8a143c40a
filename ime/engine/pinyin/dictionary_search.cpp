#include "ime/engine/pinyin/dictionary_search.h"

#include <algorithm>
#include <cstring>

#include "common/datablock.h"
#include "common/encoding.h"
#include "common/gbindex.h"
#include "common/settings.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/pinyin/candidate_insert.h"
#include "ime/engine/pinyin/dictionary_index.h"
#include "ime/engine/pinyin/double_pinyin_parser.h"
#include "ime/engine/pinyin/fuzzy_match.h"
#include "ime/engine/pinyin/phrase_grade.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/pyjm.h"
#include "ime/engine/pinyin/sentence_search.h"
#include "ime/engine/pinyin/single_characters.h"
#include "ime/engine/pinyin/syllable_codes.h"
#include "ime/engine/pinyin/syllable_text.h"

namespace {

constexpr std::uint32_t kOffsetMask = 0x8FFFFFFF;
constexpr int kLetters = 26;
constexpr int kMaxPhraseChars = 25;
constexpr std::size_t kCollectedChars = 24;
// A scan stops inserting once an insertion reports a longer buffer text.
constexpr int kScanStopLength = 3450;
constexpr int kRecentPassInsertions = 2;
constexpr std::uint16_t kRecentSeparatorWeight = 8251;  // "; " read as a weight
constexpr int kRecentPass = 9;
constexpr std::uint32_t kSentenceSpanWithArticles = 0x30000;
constexpr std::uint32_t kSentenceSpanAlone = 0xFFF8;

bool is_gb_pair(const unsigned char* p, std::size_t available) {
  return available >= 2 && p[0] > 0x80 && p[1] > 0x3F;
}

std::uint32_t read_u32(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// Bytes of the dictionary area that hold the dictionary.
std::size_t dictionary_extent() {
  std::size_t extent = lmmem0.pydict_len;
  if (lmmem0.work_off > lmmem0.dict_off) extent = std::min<std::size_t>(extent, lmmem0.work_off - lmmem0.dict_off);
  return extent;
}

// Whether the text lies within the loaded phrase dictionary.
bool in_dictionary(const char* text, std::size_t length, const char* block) {
  if (!block || lmmem0.dict_off < kHeaderSize) return false;
  const char* dictionary = block + lmmem0.dict_off;
  return text >= dictionary && static_cast<std::size_t>(text - dictionary) + length <= dictionary_extent();
}

// A stretch of a letter block: [begin, end) from the dictionary start.
// The stretches of a normal search for two, three, four or more syllables
// begin alike and differ in their ends: all of them are read through the
// index of the longest, [begin, indexed_end).
struct Stretch {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t indexed_end = 0;
};

// The part of letter block `letter` that a search in `mode` scans, for
// typed codes of up to `syllables` syllables. Phrases of more characters
// than syllables can never match, so their sections are left out.
bool block_stretch(const char* dictionary, std::size_t extent, int letter, int mode, int syllables, Stretch& out) {
  const char* header = dictionary + 2;
  const std::uint32_t start = getpyczlong(header, letter);
  const std::uint32_t end = letter + 1 < kLetters ? getpyczlong(header, letter + 1) : getpyczlong(header, kLetters);
  if (start < kDictHeaderSize || end <= start || end > extent || end - start < kLetterBlockHeader) return false;
  const std::size_t length = end - start;
  std::uint32_t section[5];
  bool sound = true;
  for (int i = 0; i < 5; ++i) {
    section[i] = getpyczlong(dictionary + start + 2, i);
    sound = sound && section[i] >= kLetterBlockHeader && section[i] <= length && (i == 0 || section[i] >= section[i - 1]);
  }
  if (!sound) {
    // A damaged section table: only a normal search scans the whole block.
    if (mode != 0) return false;
    out = Stretch{start + kLetterBlockHeader, end, end};
    return true;
  }
  std::size_t from = section[0];
  std::size_t to = section[4];
  std::size_t indexed_to = to;
  if (mode == 2) {
    from = section[3];
  } else if (mode == 3) {
    from = section[2];
    to = section[3];
    indexed_to = to;
  } else if (syllables >= 2 && syllables <= 4) {
    to = section[syllables - 1];
  }
  out = Stretch{start + from, start + to, start + indexed_to};
  return to > from;
}

void copy_phrase(char* out, std::size_t size, const char* text, std::size_t chars) {
  const std::size_t n = std::min(2 * chars, size - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// The letters under which the phrases of the typed first code are filed:
// its initial, its fuzzy partner, the vowel of a double-Pinyin zero-initial
// key, and for a syllable without initial both 'o' and the first letter of
// its text (the shipped dictionary files such phrases under 'o', the user's
// learning under the first letter).
int bucket_letters(char* block, char letters[5]) {
  int count = 0;
  const auto add = [&](char c) {
    if (c < 'a' || c > 'z') return;
    for (int i = 0; i < count; ++i)
      if (letters[i] == c) return;
    letters[count++] = c;
  };
  const char initial = inbuf1[0];
  add(initial);
  add(static_cast<char>(getczpysm(inbuf1) >> 8));
  // Only the double-Pinyin matching reads a zero-initial key as a vowel.
  if (zero_initial_keys_on() && in_double_pinyin()) add(getspysm(block, initial, 1));
  if (initial == 'o' && inbuf1[1] != kWildcard) {
    const std::string_view text = syllable_text_of(pinyin_region(block), inbuf1, true);
    if (!text.empty()) add(text[0]);
  }
  if (initial == 'a' || initial == 'e') add('o');
  return count;
}

}  // namespace

std::int32_t longest_pinyin_phrase = 0;

std::uint32_t getpyczlong(const char* table, int k) {
  if (!table || k < 0) return 0;
  const std::uint32_t value = read_u32(table + 4 * k) & kOffsetMask;
  return value > lmmem0.pydict_len ? 0 : value;
}

void setpyczlong(char* table, int k, std::uint32_t value) {
  if (!table || k < 0) return;
  for (int i = 0; i < 4; ++i) table[4 * k + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

namespace {

// pycom_sp for a phrase whose first `known` characters are known to read
// as the first codes (a scan of the entries grouped by a first character
// that reads as the first code need not ask again).
int compare_phrase(const char* phrase, std::size_t available, int n, const char* codes, const char* table, int type,
                   char* block, FirstCodeMemo* first, int known) {
  if (!phrase || !codes) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(phrase);
  int i = known;
  while (2 * i < n && i < kMaxPhraseChars) {
    const std::size_t at = 2 * static_cast<std::size_t>(i);
    if (!is_gb_pair(p + at, available - std::min(at, available))) break;
    if (i == 0 && first) {
      if (!first->matches(p[0], p[1])) break;
    } else if (first) {
      if (!first->matches_at(static_cast<std::size_t>(i), codes + at, p[at], p[at + 1])) break;
    } else {
      // Most characters fail on their initial: a look at the reading table
      // settles them without building the record.
      const int k = gbk_index(p[at], p[at + 1]);
      if (k >= 0 && table && !initial_filter(codes[at]).may_match(table + 4 * static_cast<std::size_t>(k))) break;
      pycode1(gb_code(p[at], p[at + 1]), table);
      if (!dzcom1(codes + at, pybm1, block)) break;
    }
    ++i;
  }
  if (type == 3) return i;
  if (type == 1) return 2 * i >= n ? i : 0;
  const std::size_t next = 2 * static_cast<std::size_t>(i);
  return is_gb_pair(p + next, available - std::min(next, available)) ? 0 : i;
}

}  // namespace

int pycom_sp(const char* phrase, std::size_t available, int n, const char* codes, const char* table, int type,
             char* block, FirstCodeMemo* first) {
  return compare_phrase(phrase, available, n, codes, table, type, block, first, 0);
}

namespace {

// pyczjs3_sp over the `length` bytes at text, which the text's first
// `indexed_length` bytes (no fewer) are indexed for when they lie in the
// dictionary.
int scan_phrases(const char* text, const char* table, int length, std::size_t indexed_length, char* block, int kind) {
  if (!text || !table || length <= 0) return 0;
  FirstCodeMemo first(inbuf1, table, block);
  if (hzcbuf) {
    const std::size_t used = candidate_text_length();
    if (used > 0 && hzcbuf[used - 1] != ' ') append_candidate_text(" ", kCandidateBufferSize);
  }
  if (kind == 2) gbks1[0] = '\0';
  oxgb = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const std::size_t end = static_cast<std::size_t>(length);
  const int typed_syllables = (inkey1 + 1) / 2;
  int b = 0;
  int added = 0;
  int recent_inserted = 0;
  // One entry, [j, entry_end), whose first `known` characters read as the
  // first codes; true when the scan ends with it.
  const auto visit = [&](std::size_t j, std::size_t entry_end, int known) {
    const int m = compare_phrase(text + j, end - j, inkey1, inbuf1, table, 0, block, &first, known);
    const bool counted = yjjsbz == 2 ? m == typed_syllables : m > 1;
    if (!counted) return false;
    const std::size_t chars = std::min((entry_end - j) / 2, kCollectedChars);
    copy_phrase(pyczout, sizeof pyczout, text + j, chars);
    std::uint16_t w = 0;
    if (entry_end + 1 < end) w = static_cast<std::uint16_t>(bytes[entry_end] | (bytes[entry_end + 1] << 8));
    else if (kind == 1) w = kRecentSeparatorWeight;
    if (w == 0) w = 1;
    const int n = getsypycd(inbuf1, 2 * m);
    const std::uint16_t g = getczdj(n, m, m, w, kind);
    oxgb = std::max(oxgb, m);
    if (kind == 2) {
      const std::size_t have = strnlen(gbks1, sizeof gbks1);
      const std::size_t size = std::strlen(pyczout);
      if (have + size + 2 <= sizeof gbks1) {
        std::memcpy(gbks1 + have, pyczout, size);
        gbks1[have + size] = ' ';
        gbks1[have + size + 1] = '\0';
      }
    } else if (dzbz2 == kRecentPass) {
      if (n == typed_syllables && m == spczcd) {
        const int r = pyczaddout(hzcbuf, pyczout, g, 1);
        if (r != 0 && r != kInsertRefused) {
          ++added;
          if (++recent_inserted >= kRecentPassInsertions) return true;
        }
      }
    } else if (b <= kScanStopLength - 1 && (lumo.key_count > 1 || dzbz2 == 0)) {
      b = pyczaddout0(hzcbuf, pyczout, g);
      if (g > qpyczdj0) {
        qpyczdj0 = g;
        bounded_copy(pywbbuf, sizeof pywbbuf, pyczout);
      }
      if (b != 0 && b != kInsertRefused) {
        ++added;
        if (m == spczcd) ++returnhzcs;
      }
      if (b > kScanStopLength) return true;
    }
    return false;
  };
  if (inkey1 >= 1 && indexed_length >= end && in_dictionary(text, indexed_length, block)) {
    // An entry whose first character does not read as the first typed
    // syllable counts for nothing: only the groups of the first characters
    // that do are visited, in the text's order.
    //
    // The walk of the first `end` bytes finds the entries of the longer
    // walk that hold a whole character before `end`, no others: an entry
    // cut by `end` is read up to `end` only.
    const DictionaryStretchIndex& index = dictionary_stretch_index(text, indexed_length);
    const auto within = [&](std::uint32_t j) { return j + 2 <= end; };
    thread_local std::vector<std::uint8_t> group_matches;
    thread_local std::vector<std::uint64_t> entries;
    const std::size_t groups = index.first_chars.size();
    group_matches.assign(groups, 0);
    std::size_t matching = 0;
    for (std::size_t g = 0; g < groups; ++g) {
      const std::uint16_t c = index.first_chars[g];
      if (!first.matches(gb_lead(c), gb_trail(c))) continue;
      group_matches[g] = 1;
      matching += index.group_begin[g + 1] - index.group_begin[g];
    }
    // With two codes or more typed, an entry counts only when its second
    // character reads as the second code: the others are passed over
    // without a look at the text.
    const bool second_decides = inkey1 >= 3;
    const auto second_reads = [&](std::uint32_t j, std::uint16_t second) {
      return second != 0 && j + 4 <= end && first.matches_at(1, inbuf1 + 2, gb_lead(second), gb_trail(second));
    };
    const auto visit_at = [&](std::uint32_t j, std::uint16_t second) {
      int known = 1;
      if (second_decides) {
        if (!second_reads(j, second)) return false;
        known = 2;
      }
      std::size_t entry_end = j;
      while (is_gb_pair(bytes + entry_end, end - entry_end)) entry_end += 2;
      return visit(j, entry_end, known);
    };
    // The entries of the matching groups (start and second character) that
    // can count, for a visit in the text's order; false when they are too
    // many to sort, and the walk of all entries visits them instead.
    const auto gather = [&] {
      entries.clear();
      for (std::size_t g = 0; g < groups; ++g) {
        if (!group_matches[g]) continue;
        for (std::uint32_t e = index.group_begin[g]; e < index.group_begin[g + 1] && within(index.starts[e]); ++e)
          if (!second_decides || second_reads(index.starts[e], index.seconds[e]))
            entries.push_back(std::uint64_t{index.starts[e]} << 16 | index.seconds[e]);
      }
      return entries.size() * 8 < index.walk_starts.size();
    };
    if ((second_decides || matching * 8 < index.walk_starts.size()) && gather()) {
      std::sort(entries.begin(), entries.end());
      for (const std::uint64_t e : entries)
        if (visit_at(static_cast<std::uint32_t>(e >> 16), static_cast<std::uint16_t>(e & 0xFFFF))) break;
    } else {
      for (std::size_t i = 0; i < index.walk_starts.size() && within(index.walk_starts[i]); ++i)
        if (group_matches[index.walk_groups[i]] && visit_at(index.walk_starts[i], index.walk_seconds[i])) break;
    }
    return added;
  }
  std::size_t j = 0;
  std::size_t entry_end = 0;
  while (next_dictionary_entry(bytes, end, j, entry_end)) {
    if (visit(j, entry_end, 0)) break;
    j = entry_end;
  }
  return added;
}

}  // namespace

int pyczjs3_sp(const char* text, const char* table, int length, char* block, int kind) {
  return scan_phrases(text, table, length, length > 0 ? static_cast<std::size_t>(length) : 0, block, kind);
}

int pyczjs1_sp(char* dictionary, const char* table, int, char* block) {
  const int asked = yjjsbz;
  if (yjjsbz == 3) yjjsbz = 2;
  if (!dictionary || !block || std::memcmp(dictionary, "PY", 2) != 0) return 0;
  int total = 0;
  if (inkey1 <= 6 && lmmem0.memo_off >= kHeaderSize) {
    const char* recent = block + lmmem0.memo_off + kRecentPhraseListAt;
    const std::size_t length = strnlen(recent, kRecentPhraseScanned);
    total += pyczjs3_sp(recent, table, static_cast<int>(length), block, 1);
  }
  const std::size_t extent = dictionary_extent();
  if (extent < kDictHeaderSize) return total;
  char letters[5];
  const int count = bucket_letters(block, letters);
  const int search_mode = asked == 3 ? 3 : asked == 2 ? 2 : 0;
  const int syllables = (inkey1 + 1) / 2;
  int longest = 0;
  for (int i = 0; i < count; ++i) {
    Stretch stretch;
    if (!block_stretch(dictionary, extent, letters[i] - 'a', search_mode, syllables, stretch)) continue;
    total += scan_phrases(dictionary + stretch.begin, table, static_cast<int>(stretch.end - stretch.begin),
                          stretch.indexed_end - stretch.begin, block, 0);
    longest = std::max(longest, oxgb);
  }
  oxgb = longest;
  return total;
}

int lmpyqpy2(PYINBUF& alternative, int mode, char* block) {
  if (!block) return 0;
  if (mode == 2 && !in_double_pinyin() && alternative.grade <= 0 && alternative.memory_hits <= 0) return 0;
  qpyczdj0 = 0;
  alternative.best_phrase[0] = '\0';
  const std::size_t length = code_length(alternative);
  std::memcpy(inbuf1, alternative.codes, length);
  inbuf1[length] = '\0';
  int code_len = std::clamp<int>(alternative.code_len, 0, static_cast<int>(length));
  if (code_len % 2 == 1) ++code_len;
  inkey1 = std::min<int>(code_len, static_cast<int>(length));
  spczcd = alternative.syllable_count;
  if (spczcd >= 5 && spczcd < lumo.key_count && !(szsj1.double_pinyin == 1 && in_whole_syllables(alternative))) return 0;
  if (spczcd <= 1) {
    if (spczcd == 0) return 0;
    const int listed = pydzk(block, &lmmem0, 0, nullptr);
    returnhzcs = listed;
    pyczplclea(listed);
    return listed;
  }
  const char* table = reading_table(block);
  int result = pyczjs1_sp(block + lmmem0.dict_off, table, 0, block);
  longest_pinyin_phrase = std::max(longest_pinyin_phrase, oxgb);
  const std::uint32_t span = lmmem0.article_len != 0 ? kSentenceSpanWithArticles : kSentenceSpanAlone;
  const int hits = spyjkpyczjs2(inkey1, inbuf1, block + lmmem0.sentmem_off, table,
                                static_cast<int>(std::min<std::uint32_t>(span, lmmem0.sentmem_len)), block, 0);
  soyjs = hits;
  if (hits > 0) {
    result += hits;
    aazcbz1 = 2;
  }
  if (result > 0 && spczcd > 1) bounded_copy(alternative.best_phrase, sizeof alternative.best_phrase, pywbbuf);
  return result;
}
