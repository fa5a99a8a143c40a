// The position records: for every key position the best single characters
// and the 2-, 3-, 4- and longer phrases that start there, updated as keys
// arrive.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "common/byte_skip.h"
#include "common/data_freeform.h"
#include "common/dataload.h"
#include "common/settings.h"
#include "ime/engine/composition.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/freeform/internal.h"

namespace freeform {

namespace {

constexpr std::uint16_t kSingleScore = 5;
// Scores of slots filled from the recent phrases and from elsewhere, by
// length (index = characters).
constexpr std::uint16_t kRecentScore[5] = {0, 0, 17, 25, 40};
constexpr std::uint16_t kFoundScore[5] = {0, 0, 12, 20, 30};
// The library stops a length's search after five slots.
constexpr int kSlotsWanted = 5;
// Context text: pieces stop once it holds this much; searches read this far.
constexpr std::size_t kContextFull = 900;
constexpr std::size_t kBeforeMatch = 30;
constexpr std::size_t kFromMatch = 50;
constexpr int kFivePlusMaxScore = 20000;
constexpr std::size_t kScratchAt = kRecordCount * kRecordSize;  // 32368

void fill_singles(char* block, PositionRecord rec, char letter) {
  const std::string chars = letter_block_chars(block, letter);
  if (chars.empty()) return;
  rec.clear_slots(1);
  const int n = std::min<int>(kMaxSlots, static_cast<int>(chars.size() / 2));
  for (int s = 0; s < n; ++s) {
    rec.put_slot(1, s, std::string_view(chars.data() + 2 * s, 2));
    rec.set_score(1, s, kSingleScore);
  }
  rec.set_length(std::max(rec.length(), 1));
}

bool add_slot(PositionRecord rec, int characters, std::string_view phrase, int& count) {
  if (count >= kMaxSlots || rec.has_slot(characters, phrase)) return false;
  rec.put_slot(characters, count, phrase);
  ++count;
  return true;
}

// A length's search found nothing: the record keeps the longest length it
// still has slots for (a length left from keys since taken back would point
// beyond the keys).
void settle_length(PositionRecord rec, int characters, bool found) {
  if (found) {
    rec.set_length(characters);
    return;
  }
  if (rec.length() < characters) return;
  int length = characters - 1;
  while (length >= 2 && rec.score(length) == 0) --length;
  if (length < 2) length = rec.slot(1, 0).empty() ? 0 : 1;
  rec.set_length(length);
}

int library_slots(char* block, PositionRecord rec, Keys span, int count) {
  const int characters = static_cast<int>(span.size());
  const std::string_view bucket = library_bucket(block, span[0]);
  for_each_phrase(bucket, [&](std::string_view phrase) {
    if (static_cast<int>(phrase.size() / 2) == characters && fywbczbmbj(phrase, span, block) > 0)
      add_slot(rec, characters, phrase, count);
    return count < kSlotsWanted;
  });
  return count;
}

// Whether the text begins with characters for the span's letters: by the
// initials of their readings (`initials` set) or by their first code
// letters.
bool span_matches(std::string_view text, Keys span, char* block, InitialsMatcher* initials) {
  const int n = static_cast<int>(span.size());
  if (initials) return text.size() >= 2 * span.size() && initials->pyczbmbj(text.substr(0, 2 * n)) > 0;
  return isnewwb(text, code_table(block), span) == n;
}

bool context_has(std::string_view context, std::string_view piece) {
  for (std::size_t at = context.find(piece); at != std::string_view::npos; at = context.find(piece, at + 1)) {
    // At a character boundary: an even count of GB bytes since the last
    // blank.
    std::size_t from = context.rfind(' ', at);
    from = from == std::string_view::npos ? 0 : from + 1;
    if ((at - from) % 2 == 0) return true;
  }
  return false;
}

// Where a walk of the sentence region finds its last character: set by a
// walk that went through the whole region, so that a later walk of the same
// key (the region unchanged) stops there instead of passing the unused rest.
struct RegionWalk {
  std::size_t end = 0;  // 0: not known
};

// The sentence region's words that the span's letters begin: new phrases
// for the slots and, for four characters, the context pieces around them.
int memory_slots(char* block, PositionRecord rec, Keys span, int count, RegionWalk& walk) {
  const int characters = static_cast<int>(span.size());
  if (characters != 3 && characters != 4) return count;
  if (characters == 3 && count >= kSlotsWanted) return count;
  if (characters == 4) rec.clear_context();
  const SentenceScan scan = sentence_scan(block, true);
  const char* table = code_table(block);
  std::size_t run_start = 0;
  std::size_t last_end = std::string::npos;
  std::size_t p = 0;
  const std::size_t end = characters_end(scan);
  const std::size_t limit = walk.end != 0 ? std::min(walk.end, end) : end;
  std::size_t walked_to = 0;  // past the last character met
  // The run of characters without a sentence mark that p stands in ends
  // here. p steps through a run two bytes at a time, so every place before
  // run_end is known to be such a character, and a word from p reaches to
  // run_end or kFromMatch bytes, whichever is nearer.
  std::size_t run_end = 0;
  // In Pinyin every character may begin a match; in free-form Wubi only
  // one whose first code letter is the span's first.
  const bool by_initials = pinyin_scoring();
  std::unique_ptr<InitialsMatcher> initials = by_initials ? std::make_unique<InitialsMatcher>(span, block) : nullptr;
  bool whole = true;
  while (p + 1 < limit) {
    const char* at = scan.text + p;
    if (p >= run_end) {
      if (!is_gb_char(at)) {
        // Bytes below 0x80 begin no character: go straight to the next one
        // that might (the region is mostly unused zeros or plain text).
        p = next_high_byte(reinterpret_cast<const unsigned char*>(scan.text), p + 1, scan.end);
        continue;
      }
      if (is_sentence_mark(char_at(at))) {
        p += 2;
        continue;
      }
      run_end = p;
      while (run_end + 1 < scan.end && is_gb_char(scan.text + run_end) &&
             !is_sentence_mark(char_at(scan.text + run_end)))
        run_end += 2;
    }
    if (p != last_end) run_start = p;
    last_end = p + 2;
    walked_to = p + 2;
    if (!by_initials && !key_matches(span[0], letter_of(char_at(at), table))) {
      p += 2;
      continue;
    }
    // The word from here: GB characters up to a sentence mark.
    const std::size_t word_end = std::min(run_end, p + kFromMatch);
    const std::string_view word(at, word_end - p);
    if (word.size() >= 2 * span.size() && span_matches(word, span, block, initials.get())) {
      add_slot(rec, characters, word.substr(0, 2 * span.size()), count);
      if (characters == 4 && rec.context().size() < kContextFull) {
        const std::size_t before = std::min(p - run_start, kBeforeMatch) & ~std::size_t{1};
        std::string piece = " ";
        piece.append(at - before, before + word.size());
        // A piece whose first characters the text already holds at a
        // character boundary adds nothing new to look for.
        const std::string_view head = std::string_view(piece).substr(1, 2 * span.size());
        if (!context_has(rec.context(), head)) rec.add_context(piece);
      }
    }
    if (count >= kSlotsWanted && (characters == 3 || rec.context().size() >= kContextFull)) {
      whole = false;
      break;
    }
    p += 2;
  }
  if (whole && walk.end == 0) walk.end = std::max<std::size_t>(walked_to, 1);
  return count;
}

// The phrases of `characters` characters that end at the last key.
void fywbsj23so(char* block, Keys keys, int characters, RegionWalk& walk) {
  const int n = static_cast<int>(keys.size());
  if (n < characters) return;
  const int f = n - characters;
  PositionRecord rec = position_record(block, f);
  if (!rec.valid()) return;
  const Keys span = keys.substr(static_cast<std::size_t>(f), static_cast<std::size_t>(characters));
  rec.clear_slots(characters);
  int count = 0;
  if (characters != 4 || fywbbz == 1) {
    for (std::string_view phrase : recent_phrases(wubi_recent_list(block))) {
      if (count >= kSlotsWanted) break;
      if (static_cast<int>(phrase.size() / 2) == characters && fywbczbmbj(phrase, span, block) > 0)
        add_slot(rec, characters, phrase, count);
    }
  }
  const int recent = count;
  if (!(count >= kSlotsWanted && characters < 4)) {
    count = library_slots(block, rec, span, count);
    count = memory_slots(block, rec, span, count, walk);
  }
  settle_length(rec, characters, count > 0);
  for (int s = 0; s < kMaxSlots; ++s)
    rec.set_score(characters, s, s < recent ? kRecentScore[characters] : s < count ? kFoundScore[characters] : 0);
}

// A position whose phrase covered all but the last key grows by one when
// its context text holds the longer run.
void fywbsj5so(char* block, Keys keys) {
  const int n = static_cast<int>(keys.size());
  const char* table = code_table(block);
  for (int i = 0; i + 5 <= n && i < kRecordCount; ++i) {
    PositionRecord rec = position_record(block, i);
    const int remaining = n - i;
    if (rec.length() + 1 != remaining || 2 * static_cast<std::size_t>(remaining) > 58) continue;
    const Keys span = keys.substr(static_cast<std::size_t>(i));
    const std::string context(rec.context().substr(0, kContextFull));
    std::size_t q = 0;
    while (q + 1 < context.size()) {
      if (!is_gb_char(context.data() + q)) {
        ++q;
        continue;
      }
      if (isnewwb(std::string_view(context).substr(q), table, span) == remaining) {
        rec.set_five_plus(context.substr(q, 2 * static_cast<std::size_t>(remaining)));
        rec.set_length(remaining);
        rec.set_score(4, 0, static_cast<std::uint16_t>(std::min(100 * remaining, kFivePlusMaxScore)));
        break;
      }
      q += 2;
    }
  }
}

}  // namespace

}  // namespace freeform

void fywbyjczsj(char* block, LMMEM* layout) {
  using namespace freeform;
  if (!block || !layout) return;
  const Keys keys = held_keys();
  const int n = static_cast<int>(keys.size());
  if (n == 0) return;
  if (n == 2 && lmmem0.posrec_len > kScratchAt + 2) {
    char* scratch = block + lmmem0.posrec_off + kScratchAt;
    scratch[0] = 'a';
    scratch[1] = '\0';
    PositionRecord first = position_record(block, 0);
    if (first.valid()) fill_singles(block, first, keys[0]);
  }
  // The last position starts afresh; records exist for 28 positions only.
  PositionRecord last = position_record(block, n - 1);
  if (last.valid()) {
    last.clear();
    fill_singles(block, last, keys[static_cast<std::size_t>(n - 1)]);
  }
  RegionWalk walk;  // the searches below change position records only
  for (int characters = 2; characters <= 4; ++characters) fywbsj23so(block, keys, characters, walk);
  fywbsj5so(block, keys);
}
