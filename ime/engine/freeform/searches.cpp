// The free-form searches: single characters, the phrase library and the
// extended phrase file, the sentence region.
#include <algorithm>
#include <cstring>

#include "common/data_freeform.h"
#include "common/datablock.h"
#include "common/dataload.h"
#include "common/scrambler.h"
#include "common/snapshots.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/freeform/internal.h"
#include "ime/engine/learning/extended_phrases.h"
#include "ime/engine/wubi/wubi_phrases.h"

namespace freeform {

namespace {

// A learned character below this keeps its score plus 1000.
constexpr int kLearnedBoostBelow = 7000;
constexpr int kLearnedBoost = 1000;
constexpr int kFallbackWeight = 10;

// Extended phrase file header: the letter at 0 and 116, "CKZ" at 1 and 117,
// u32 section offsets from 4.
constexpr std::size_t kExtLetterAt = 116;
constexpr std::size_t kExtSectionsAt = 4;
// Taken off every match from the extended file: a score of 3000 there weighs 2700, below the same
// match in the library.
constexpr int kExtendedPenalty = 300;

std::uint32_t read_u32(const char* at) {
  std::uint32_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// The range counts from zdym_off. A null block, a negative start, an empty or reversed range, or
// an end past zdym_len gives an empty view.
std::string_view user_codes(const char* block, int from, int to) {
  if (!block || from < 0 || to <= from || static_cast<std::uint32_t>(to) > lmmem0.zdym_len) return {};
  return std::string_view(block + lmmem0.zdym_off + from, static_cast<std::size_t>(to - from));
}

// The sub-section of the extended phrase file for the second key; restored
// in place the first time it is used.
std::string_view extended_section(char* block, Keys keys) {
  char* file = block + lmmem0.kzck_off + kExtendedPhrasesAt;
  const char first = keys[0];
  if (file[0] != first || file[kExtLetterAt] != first || std::memcmp(file + 1, "CKZ", 3) != 0 ||
      std::memcmp(file + kExtLetterAt + 1, "CKZ", 3) != 0)
    return {};
  const char second = keys[1];
  // The second key indexes the offsets, and a section ends where the next one starts: for z, k is
  // 25 and the end is read at byte 108, still before the letter at 116.
  if (second < 'a' || second > 'z') return {};
  const int k = second - 'a';
  const std::uint32_t start = read_u32(file + kExtSectionsAt + 4 * k);
  const std::uint32_t end = read_u32(file + kExtSectionsAt + 4 * (k + 1));
  // The header ends at byte 120. The range is checked first because lmfilejm1 below works on the
  // section in place.
  if (start < 120 || end <= start || end > kExtendedPhrasesMax) return {};
  char* section = file + start;
  // The first byte doubles as the section's state: once it equals the second key, later calls skip
  // lmfilejm1. If it still differs afterwards, the section is not used.
  if (section[0] != second) lmfilejm1(section, end - start);
  if (section[0] != second) return {};
  return std::string_view(section + 1, end - start - 1);
}

}  // namespace

// The view points into lumo.keys and ends at the first zero byte, so it can be shorter than
// key_count, and its letters change when the keys are shifted in place.
Keys held_keys() {
  const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(lumo.key_count, 0, kFreeFormMaxKeys));
  return Keys(lumo.keys, strnlen(lumo.keys, n));
}

// Flag 0 scores characters against at most four keys; flag 1 gives each character of the first
// key's bucket the same low weight, however many keys there are.
int fywbdhzso(char* block, Keys keys, int flag) {
  const int n = static_cast<int>(keys.size());
  if (n == 0 || (flag != 1 && n > 4)) return 0;
  const char* table = code_table(block);
  int added = 0;
  if (n >= 2 && flag == 0) {
    const std::string learned = letter_block_chars(block, keys[0]);
    for (std::size_t i = 0; i < learned.size(); i += 2) {
      const int score = fywbdhzbmbj(char_at(learned.data() + i), table, keys);
      if (score <= 0) continue;
      // A learned character that matches only the start of a longer code rises from 3000 to 4000,
      // still below a full code's 7000.
      const Added r = add_ranked(std::string_view(learned.data() + i, 2),
                                 score >= kLearnedBoostBelow ? score : score + kLearnedBoost);
      added += r.added;
      if (r.stop) return added;
    }
  }
  const std::string_view bucket = frame_bucket(free_form_chars(block), kFreeFormCharsSize, keys[0], kFreeFormMark);
  for (std::size_t i = 0; i + 1 < bucket.size(); i += 2) {
    if (!is_gb_char(bucket.data() + i)) continue;
    const int weight = flag == 1 ? kFallbackWeight : fywbdhzbmbj(char_at(bucket.data() + i), table, keys);
    if (weight <= 0) continue;
    const Added r = add_ranked(bucket.substr(i, 2), weight);
    added += r.added;
    if (r.stop) return added;
  }
  if (flag == 0 && n >= 2 && n <= 4) {
    const std::string_view names = user_codes(block, gfhzbcd, pygfhz0);
    if (!names.empty()) {
      const int listed = zdymjs(names.data(), static_cast<int>(names.size()));
      rank_appended(0);
      added += listed;
    }
  }
  return added;
}

int fywbczso(char* block, Keys keys, int source) {
  const int n = static_cast<int>(keys.size());
  if (n < 2) return 0;
  const std::string_view bucket = source == 0 ? library_bucket(block, keys[0]) : extended_section(block, keys);
  int added = 0;
  for_each_phrase(bucket, [&](std::string_view phrase) {
    const int count = static_cast<int>(phrase.size() / 2);
    if (source == 1 && ((n == 2 && count > 4) || (n == 3 && count > 5))) return true;
    const int score = fywbczbmbj(phrase, keys, block);
    if (score <= 0) return true;
    int weight = score;
    // Each character costs 20: with two keys, a four-character phrase that scores 2000 weighs 1920
    // and a three-character one 1940.
    if (count > n) weight -= 10 * static_cast<int>(phrase.size());
    if (source == 1) weight -= kExtendedPenalty;
    const Added r = add_ranked(phrase, weight);
    added += r.added;
    return !r.stop;
  });
  return added;
}

int fywbyjso(char* block, Keys keys) {
  const int n = static_cast<int>(keys.size());
  if (n < 4) return 0;
  const char* table = code_table(block);
  const SentenceScan scan = sentence_scan(block, false);
  int added = 0;
  std::size_t p = 0;
  while (p + 1 < scan.end) {
    // One jump passes the unused rest of the memory. The test is >= because a two-byte step can
    // land one past memory_end.
    if (p >= scan.memory_end && p < kSentenceMemorySize) {
      p = kSentenceMemorySize;
      continue;
    }
    const char* at = scan.text + p;
    if (!is_gb_char(at)) {
      ++p;
      continue;
    }
    if (key_matches(keys[0], letter_of(char_at(at), table))) {
      const std::string_view rest(at, scan.end - p);
      // Each reading of the characters from here is offered on its own: one
      // letter per character for all keys, and with four keys the standard
      // codes of three and of two characters.
      bool stop = false;
      auto offer = [&](std::size_t bytes, int weight) {
        // Each candidate already added lowers the weight by 2, so of equal matches the earlier
        // weighs more: 6200 for the first, 6198 for the next.
        const Added r = add_ranked(rest.substr(0, bytes), weight - 2 * added);
        added += r.added;
        stop = stop || r.stop;
      };
      if (isnewwb(rest, table, keys) == n) offer(2 * static_cast<std::size_t>(n), n == 4 ? 6200 : 6500);
      // The size test keeps substr from returning fewer than three characters, whose code would
      // follow another rule. The code must equal the keys exactly, without the z wildcard of
      // isoldwb.
      if (!stop && n == 4 && rest.size() >= 6 && hzczcode(rest.substr(0, 6), table) == keys) offer(6, 5100);
      if (!stop && n == 4 && rest.size() >= 4 && hzczcode(rest.substr(0, 4), table) == keys) offer(4, 3000);
      if (stop) break;
    }
    p += 2;
  }
  return added;
}

int one_key_search(char* block) {
  const Keys keys = held_keys();
  if (keys.empty()) return 0;
  clear_candidates();
  if (keys[0] == 'z') {
    const std::string_view last(endbuf, strnlen(endbuf, sizeof endbuf));
    add_candidate(last.empty() ? std::string_view("Z") : last, {}, kCandidateBufferSize);
    // This path sets hzcs itself; the path below only returns its count.
    return hzcs = 1;
  }
  const int listed = list_letter_block(block, keys[0]);
  // The letter block's entries are ranked before fywbdhzso adds its own, which carry their scores
  // as weights.
  rank_appended(kDefaultPriority);
  return listed + fywbdhzso(block, keys.substr(0, 1), 0);
}

}  // namespace freeform
