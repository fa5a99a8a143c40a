// Composing a sentence from the position records: the key string is cut
// into segments, each segment's chosen phrase joins the sentence, and the
// phrases of the first position become further candidates. A choice that
// covers only the first keys commits them and composes the rest anew.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/datablock.h"
#include "common/settings.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/candidate_paging.h"
#include "ime/engine/composition.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/freeform/internal.h"
#include "ime/engine/pinyin/candidate_insert.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/selection.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/system_keys.h"

namespace freeform {

namespace {

constexpr std::uint16_t kPromoted[5] = {0, 0, 20, 30, 50};
constexpr std::size_t kContextRead = 900;
constexpr std::size_t kComposedMax = 52;
constexpr int kSentenceWeight = 1000;
constexpr int kCoveringWeight = 9100;
constexpr int kFirstSegmentWeight = 9000;
constexpr int kPartialCommitted = 8;

// The length of the position's longest phrase, never beyond the keys.
int length_at(char* block, int position, int n) {
  const PositionRecord rec = position_record(block, position);
  if (!rec.valid()) return 0;
  return std::clamp(rec.length(), 0, n - position);
}

int score_at(char* block, int position, int characters) {
  const PositionRecord rec = position_record(block, position);
  return rec.valid() ? rec.score(characters) : 0;
}

// Whether the phrase stands in the text at a character boundary within its
// first 900 bytes.
bool issyyjcz(std::string_view phrase, std::string_view text) {
  text = text.substr(0, kContextRead);
  std::size_t q = 0;
  while (q + phrase.size() <= text.size()) {
    if (!is_gb_char(text.data() + q)) {
      ++q;
      continue;
    }
    if (text.compare(q, phrase.size(), phrase) == 0) return true;
    q += 2;
  }
  return false;
}

// Context promotion: the first of the position's phrases that a context
// text holds becomes its first choice.
void getsysjczcj(char* block, int position, int characters, int n) {
  PositionRecord rec = position_record(block, position);
  if (!rec.valid()) return;
  for (int r = 0; r < std::min(n, kRecordCount); ++r) {
    const std::string_view context = position_record(block, r).context();
    for (int s = 0; s < kMaxSlots; ++s) {
      const std::string_view phrase = rec.slot(characters, s);
      if (phrase.empty() || !issyyjcz(phrase, context)) continue;
      rec.swap_slots(characters, 0, s);
      rec.set_score(characters, 0, kPromoted[characters]);
      return;
    }
  }
}

// The length of the segment that starts at `start`.
int getsyyjczcd(char* block, int start, int n) {
  const int a = length_at(block, start, n);
  const int s = start;
  const int t = start + 1;
  int j = start;
  while (j < start + a - 1) {
    const int b = length_at(block, j + 1, n);
    if (b > a && (b > 4 || b - a > 1)) break;
    ++j;
  }
  const int a2 = j - start + 1;
  j = start;
  while (j < start + a2 - 1) {
    const int b = length_at(block, j + 1, n);
    if (b > a2) {
      if (b == 4 && score_at(block, j + 1, 4) > 30) break;
      if (b == 4) {
        if (score_at(block, s, 3) <= 24) getsysjczcj(block, s, 3, n);
        if (score_at(block, s, 3) <= 24) break;
      }
      if (b == 3 && score_at(block, j + 1, 3) > 20) break;
      if (b == 3) {
        if (score_at(block, s, 2) <= 16) getsysjczcj(block, s, 2, n);
        if (score_at(block, s, 2) <= 16) break;
      }
    }
    ++j;
  }
  const int r = j - start + 1;
  if (r > 4) return r;
  if (r == 4) {
    if (score_at(block, s, 4) < 40) getsysjczcj(block, s, 4, n);
    if (score_at(block, s, 4) > 30) return 4;
    if (score_at(block, s, 3) <= 24) getsysjczcj(block, s, 3, n);
    if (score_at(block, s, 3) > 24) return 3;
    if (score_at(block, t, 3) <= 24) getsysjczcj(block, t, 3, n);
    if (score_at(block, t, 3) > 24) return 1;
    return 4;
  }
  if (r == 3) {
    if (score_at(block, s, 3) <= 24) getsysjczcj(block, s, 3, n);
    if (score_at(block, s, 3) > 24) return 3;
    if (score_at(block, t, 2) <= 16) getsysjczcj(block, t, 2, n);
    if (score_at(block, t, 2) > 12) return 1;
    return 3;
  }
  return std::max(r, 1);
}

// The text of a segment of d characters at the position; empty when the
// record has none.
std::string segment_text(char* block, int position, int d) {
  const PositionRecord rec = position_record(block, position);
  if (!rec.valid()) return {};
  if (d >= 5) {
    const std::string five = rec.five_plus();
    return five.size() >= 2 * static_cast<std::size_t>(d) ? five.substr(0, 2 * static_cast<std::size_t>(d))
                                                           : std::string();
  }
  return std::string(rec.slot(d, 0));
}

}  // namespace

}  // namespace freeform

int getfywbyj(char* block, LMMEM* layout) {
  using namespace freeform;
  if (!block || !layout) return 0;
  const Keys keys = held_keys();
  const int n = static_cast<int>(keys.size());
  if (n == 0 || n > kMaxComposedKeys) return 0;
  std::string sentence;
  for (int position = 0; position < n;) {
    int d = std::min(getsyyjczcd(block, position, n), n - position);
    if (position == 0) position_record(block, 0).set_first_segment(d);
    std::string piece = segment_text(block, position, d);
    if (piece.empty() && d > 1) {
      d = 1;
      piece = segment_text(block, position, 1);
    }
    // A position without a character adds nothing: the rest of the
    // sentence is still worth offering.
    sentence += piece;
    position += d;
  }
  if (sentence.empty() || sentence.size() > kComposedMax) return 0;
  return add_ranked(sentence, kSentenceWeight).added ? 1 : 0;
}

int getfywbhx(char* block, LMMEM* layout) {
  using namespace freeform;
  if (!block || !layout) return 0;
  const Keys keys = held_keys();
  const int n = static_cast<int>(keys.size());
  PositionRecord first = position_record(block, 0);
  if (n == 0 || !first.valid()) return 0;
  const int a = first.first_segment();
  const int m = length_at(block, 0, n);
  int added = 0;
  int covering = 0;
  auto offer = [&](std::string_view phrase, int characters, bool first_slot) {
    int weight = characters == n ? kCoveringWeight : 10 * characters;
    if (first_slot && characters == a) weight = kFirstSegmentWeight;
    const Added r = add_ranked(phrase, weight);
    added += r.added;
    if (r.added && characters == n) ++covering;
    return !r.stop;
  };
  const int lowest = a == 1 ? 1 : 2;
  for (int i = m; i >= lowest; --i) {
    if (i >= 5) {
      const std::string five = first.five_plus();
      if (five.size() == 2 * static_cast<std::size_t>(i) && !offer(five, i, true)) break;
      i = 5;  // then the four-character slots
      continue;
    }
    bool going = true;
    const int slots = i == 1 ? 1 : kMaxSlots;
    for (int s = 0; s < slots && going; ++s) {
      const std::string_view phrase = first.slot(i, s);
      if (phrase.empty()) break;
      going = offer(phrase, i, s == 0);
    }
    if (!going) break;
  }
  returnhzcs = 0;
  added += fywbcz23so(block, keys, 1, false);
  added += list_letter_block(block, keys[0]);
  pyczplclea(candidate_count());
  if (fywbbz == 1) added += fywbdhzso(block, keys, 1);
  returnhzcs += covering;
  if (n == 1) returnhzcs = added;
  return added;
}

int fywbyjxzcl(char* block, LMMEM* layout) {
  using namespace freeform;
  if (!block || !layout) return 0;
  // Normal Wubi composes no sentences: a state left from the free-form mode
  // must not cut a Wubi code.
  if (szsj1.pinyin_mode == 0 && fywbbz != 1) {
    syyjbz = 0;
    return 0;
  }
  clear_candidates();
  const int n = static_cast<int>(std::clamp<std::int64_t>(lumo.key_count, 0, kFreeFormMaxKeys));
  const int c = static_cast<int>(strnlen(lumo.out_text, sizeof lumo.out_text) / 2);
  if (c == 0 || c >= n) {
    setlumo1();
    return 0;
  }
  const int left = n - c;
  std::memmove(lumo.keys, lumo.keys + c, static_cast<std::size_t>(left));
  std::memset(lumo.keys + left, 0, static_cast<std::size_t>(c));
  lumo.key_count = left;
  pygbwz = left;
  inkey1 = left;
  for (int k = 0; k < kRecordCount; ++k) {
    PositionRecord to = position_record(block, k);
    const PositionRecord from = position_record(block, k + c);
    if (from.valid()) {
      std::memmove(to.bytes(), position_record(block, k + c).bytes(), kRecordSize);
    } else {
      to.clear();
    }
  }
  syyjbz = kPartialCommitted;
  // One key left: its own candidates, so the key stays composing.
  const int count = left == 1 && fywbbz == 1 ? one_key_search(block) : fywbyjczso(block, layout);
  hzcs = count;
  fys = 0;
  lumo.page_count = fyhzcz(0, block);
  return count;
}
