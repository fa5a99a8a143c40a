#include "ime/engine/learning/phrase_hint.h"

#include <cstring>
#include <string>
#include <string_view>
#include <algorithm>
#include <unordered_map>

#include "common/dataload.h"
#include "common/encoding.h"
#include "common/settings.h"
#include "ime/engine/learning/gb_chars.h"
#include "ime/engine/learning/learning_state.h"
#include "ime/engine/learning/search_indexes.h"
#include "ime/engine/wubi/wubi_index.h"

std::uint16_t tshz[4] = {};
std::uint8_t tshzs[4] = {};

namespace {

constexpr std::uint16_t kSeparatorMax = 0xA09F;  // items up to this separate phrases
constexpr std::uint16_t kPhraseEndMax = 0x8080;  // a mismatch skips to an item up to this
constexpr std::uint16_t kGbFirstMin = 0xA0A0;    // a span must start above this

std::uint8_t& commit_length_at(int position) { return tshzs[3 - position]; }

void push_commit(const char* committed, int n) {
  const int d = n < 4 ? n : 4;
  if (d <= 0) return;
  // Older characters move towards the front by d places.
  for (int i = 0; i < 4 - d; ++i) {
    tshz[i] = tshz[i + d];
    commit_length_at(i) = commit_length_at(i + d);
  }
  for (int k = 0; k < d; ++k) {
    const int position = 4 - d + k;
    tshz[position] = learning::pair_at(committed, static_cast<std::size_t>(2 * (n - d + k)));
    commit_length_at(position) = k == 0 ? static_cast<std::uint8_t>(d) : 0;
  }
}

std::uint16_t item_at(const char* items, std::size_t i) { return learning::pair_at(items, 2 * i); }

// Whether the items hold the span tshz[4 - L .. 3] as a whole phrase.
bool holds_phrase(const char* items, std::size_t count, int length) {
  if (!items) return false;
  const std::uint16_t* span = tshz + (4 - length);
  std::size_t i = 0;
  while (i < count) {
    if (item_at(items, i) <= kSeparatorMax) {
      ++i;
      continue;
    }
    int k = 0;
    while (k < length && i + k < count && item_at(items, i + k) == span[k]) ++k;
    if (k == length && (i + k >= count || item_at(items, i + k) <= kSeparatorMax)) return true;
    while (i < count && item_at(items, i) > kPhraseEndMax) ++i;
  }
  return false;
}

bool span_qualifies(int length) {
  const std::uint8_t s = commit_length_at(4 - length);
  return s != 0 && s < length && tshz[4 - length] > kGbFirstMin;
}

std::string span_utf8(int length) {
  std::string gb;
  for (int k = 4 - length; k < 4; ++k) {
    gb += static_cast<char>(gb_lead(tshz[k]));
    gb += static_cast<char>(gb_trail(tshz[k]));
  }
  return gb_to_utf8(gb);
}

// Span characters packed into one number (up to four 16-bit characters).
std::uint64_t pack_span(const std::uint16_t* span, int length) {
  std::uint64_t key = 0;
  for (int k = 0; k < length; ++k) key = key << 16 | span[k];
  return key;
}

// The dictionary's phrases of two to four characters, as the walk of
// holds_phrase finds them: a whole pass over a large dictionary for every
// commit would cost far more than a key may take. Brought up to date
// whenever a load or a writer of the Wubi data has changed the dictionary
// (the generations that the Wubi code index follows too): a change in place
// (a phrase moved to the front, one added or deleted) updates only the
// phrases around the bytes that differ, so the key after it does not wait
// for a rebuild.
class DictionaryPhrases {
 public:
  bool holds(const char* items, std::size_t count, int length) {
    refresh(items, count);
    return phrases_[length].count(pack_span(tshz + (4 - length), length)) != 0;
  }
  void prepare(const char* items, std::size_t count) { refresh(items, count); }

 private:
  // Phrase counts by number of characters: the same phrase may stand at
  // several places, and an update removes one place at a time.
  using Counts = std::unordered_map<std::uint64_t, std::uint32_t>;

  void refresh(const char* items, std::size_t count) {
    const std::uint64_t load = data_load_generation();
    const std::uint64_t wubi = wubi_data_generation();
    if (items == items_ && count == count_ && load == load_ && wubi == wubi_) return;
    const std::string_view bytes(items, 2 * count);
    const bool same_place = items == items_ && !bytes_.empty();
    items_ = items;
    count_ = count;
    load_ = load;
    wubi_ = wubi;
    // A reload of the same dictionary, or a write elsewhere in the block
    // (the order lists), leaves the phrases as they are.
    if (same_place && std::string_view(bytes_) == bytes) return;
    if (same_place) {
      update_in_place(bytes);
      return;
    }
    bytes_.assign(bytes);
    for (auto& set : phrases_) set.clear();
    walk(bytes, 0, count, 1);
  }

  // The places holds_phrase compares at in items [from, to), found by its
  // own walk (`from` must be a place the walk passes at the top of its loop:
  // 0 or just after an item up to kPhraseEndMax); at each, every length
  // whose next item is a separator (or the end) is a phrase it would find
  // there, counted with `step` (+1 or -1). A run is not cut at the items
  // between kPhraseEndMax and kSeparatorMax: the walk passes through them
  // after a mismatch, so a phrase behind one is never compared. Only places
  // from `first` on are counted.
  void walk(std::string_view bytes, std::size_t from, std::size_t to, int step, std::size_t first = 0) {
    const char* items = bytes.data();
    const std::size_t count = bytes.size() / 2;
    std::size_t i = from;
    while (i < to) {
      if (item_at(items, i) <= kSeparatorMax) {
        ++i;
        continue;
      }
      for (std::size_t length = 2; i >= first && length <= 4 && i + length <= count; ++length) {
        if (i + length < count && item_at(items, i + length) > kSeparatorMax) continue;
        std::uint16_t span[4];
        for (std::size_t k = 0; k < length; ++k) span[k] = item_at(items, i + k);
        const std::uint64_t key = pack_span(span, static_cast<int>(length));
        Counts& counts = phrases_[length];
        if (step > 0) {
          ++counts[key];
        } else if (auto found = counts.find(key); found != counts.end() && --found->second == 0) {
          counts.erase(found);
        }
      }
      while (i < count && item_at(items, i) > kPhraseEndMax) ++i;
    }
  }

  // Counts the places in items [first, to): the walk starts at the place
  // before `first` where it is at the top of its loop.
  void walk_zone(std::string_view bytes, std::size_t first, std::size_t to, int step) {
    std::size_t from = first;
    while (from > 0 && item_at(bytes.data(), from - 1) > kPhraseEndMax) --from;
    walk(bytes, from, to, step, first);
  }

  // A phrase is read up to this many items past its place.
  static constexpr std::size_t kReach = 4;

  static std::size_t zone_start(std::size_t end) { return end > kReach ? end - kReach : 0; }

  // Items [from, from + length) of one and [at, at + length) of the other
  // are alike.
  static bool alike(std::string_view a, std::size_t from, std::string_view b, std::size_t at, std::size_t length) {
    return std::memcmp(a.data() + 2 * from, b.data() + 2 * at, 2 * length) == 0;
  }

  // Items alike from the front of both, then from their backs (not
  // overlapping the front's).
  static std::size_t alike_front(std::string_view a, std::string_view b, std::size_t most) {
    constexpr std::size_t kPiece = 4096;  // large pieces first: mostly alike
    std::size_t n = 0;
    while (n + kPiece <= most && alike(a, n, b, n, kPiece)) n += kPiece;
    while (n < most && alike(a, n, b, n, 1)) ++n;
    return n;
  }
  static std::size_t alike_back(std::string_view a, std::string_view b, std::size_t most) {
    constexpr std::size_t kPiece = 4096;
    const std::size_t ac = a.size() / 2;
    const std::size_t bc = b.size() / 2;
    std::size_t n = 0;
    while (n + kPiece <= most && alike(a, ac - n - kPiece, b, bc - n - kPiece, kPiece)) n += kPiece;
    while (n < most && alike(a, ac - n - 1, b, bc - n - 1, 1)) ++n;
    return n;
  }

  // Counts out the places of the stretch of the old items that differs from
  // `bytes` and counts in those of the new stretch. The stretch reaches
  // from a place where both walks stand at the top of their loop to just
  // after an item up to kPhraseEndMax of the shared tail, where they stand
  // at the top again; places just before it that read into it are counted
  // again too. A stretch that is the old one turned round (a phrase moved
  // to the front: everything before it moves back whole) keeps the places
  // inside both parts and counts again only those that read across their
  // ends, so the update costs little however far the phrase moved.
  void update_in_place(std::string_view bytes) {
    const std::string_view old(bytes_);
    const std::size_t old_count = old.size() / 2;
    const std::size_t new_count = bytes.size() / 2;
    const std::size_t shorter = std::min(old_count, new_count);
    const std::size_t front = alike_front(old, bytes, shorter);
    std::size_t back = alike_back(old, bytes, shorter - front);
    std::size_t from = front;
    while (from > 0 && item_at(old.data(), from - 1) > kPhraseEndMax) --from;
    while (back > 0 && item_at(old.data(), old_count - back) > kPhraseEndMax) --back;
    // The stretch ends just after the tail's first item up to kPhraseEndMax
    // (or at the end).
    const std::size_t end_old = back > 0 ? old_count - back + 1 : old_count;
    const std::size_t end_new = back > 0 ? new_count - back + 1 : new_count;
    const std::size_t head = zone_start(from);

    const std::size_t turned = turned_at(old, bytes, from, end_old, end_new);
    if (turned == 0) {
      walk_zone(old, head, end_old, -1);
      walk_zone(bytes, head, end_new, +1);
    } else {
      // Old: X = [from, from + turned), Y after it; new: Y, then X.
      // The zones end each part and never reach back into the part before.
      const std::size_t x_end_old = from + turned;
      const std::size_t y_end_new = end_new - turned;
      walk_zone(old, head, from, -1);
      walk_zone(old, std::max(from, zone_start(x_end_old)), x_end_old, -1);
      walk_zone(old, std::max(x_end_old, zone_start(end_old)), end_old, -1);
      walk_zone(bytes, head, from, +1);
      walk_zone(bytes, std::max(from, zone_start(y_end_new)), y_end_new, +1);
      walk_zone(bytes, std::max(y_end_new, zone_start(end_new)), end_new, +1);
    }
    bytes_.replace(2 * from, 2 * (end_old - from), bytes.substr(2 * from, 2 * (end_new - from)));
  }

  // When the new stretch [from, end) is the old one turned round, the
  // length of its old first part X (so new = Y + X with old = X + Y), with
  // both parts ending in an item up to kPhraseEndMax (each starts where the
  // walk stands at the top of its loop); else 0. The moved part Y is short:
  // one entry.
  static std::size_t turned_at(std::string_view old, std::string_view bytes, std::size_t from, std::size_t end_old,
                               std::size_t end_new) {
    constexpr std::size_t kMostMoved = 64;  // items of the longest entry looked for
    if (end_old != end_new || end_old <= from) return 0;
    const std::size_t m = end_old - from;
    for (std::size_t moved = 1; moved < m && moved <= kMostMoved; ++moved) {
      const std::size_t x = m - moved;
      if (item_at(old.data(), from + x - 1) > kPhraseEndMax || item_at(old.data(), end_old - 1) > kPhraseEndMax)
        continue;
      if (alike(bytes, from, old, from + x, moved) && alike(bytes, from + moved, old, from, x)) return x;
    }
    return 0;
  }

  const char* items_ = nullptr;
  std::size_t count_ = 0;
  std::uint64_t load_ = UINT64_MAX;
  std::uint64_t wubi_ = UINT64_MAX;
  std::string bytes_;  // the items the counts were made from
  Counts phrases_[5];  // by number of characters
};

DictionaryPhrases& dictionary_phrases() {
  static DictionaryPhrases phrases;
  return phrases;
}

// Items of zero (most of a list that is not full) are separators: a run of
// them is passed four items at a time.
std::size_t skip_zero_items(const char* items, std::size_t i, std::size_t count) {
  while (i + 4 <= count) {
    std::uint64_t word;
    std::memcpy(&word, items + 2 * i, sizeof word);
    if (word != 0) break;
    i += 4;
  }
  return i;
}

// holds_phrase for every wanted length (bit L of `wanted`) in one walk:
// the places the walk compares at do not depend on the length, so each
// length is held exactly when holds_phrase would find it. Bit L of the
// result is set for a held length; the walk ends once the longest wanted
// length is found, since a shorter one cannot be chosen then.
unsigned held_lengths(const char* items, std::size_t count, unsigned wanted) {
  unsigned held = 0;
  int longest = 4;
  while (longest >= 2 && !(wanted & 1u << longest)) --longest;
  if (longest < 2) return 0;
  std::size_t i = 0;
  while (i < count) {
    const std::uint16_t first = item_at(items, i);
    if (first <= kSeparatorMax) {
      i = first == 0 ? skip_zero_items(items, i + 1, count) : i + 1;
      continue;
    }
    for (int length = 2; length <= 4; ++length) {
      const unsigned bit = 1u << length;
      if (!(wanted & bit) || (held & bit) || first != tshz[4 - length]) continue;
      const std::uint16_t* span = tshz + (4 - length);
      int k = 1;
      while (k < length && i + k < count && item_at(items, i + k) == span[k]) ++k;
      if (k == length && (i + k >= count || item_at(items, i + k) <= kSeparatorMax)) held |= bit;
    }
    if (held & 1u << longest) return held;
    while (i < count && item_at(items, i) > kPhraseEndMax) ++i;
  }
  return held;
}

// The longest qualifying span found in the items, 0 when none. The
// dictionary is asked through its phrase set, other lists in one walk for
// all lengths. With the indexes off, every length walks the items itself.
int find_span(const char* items, std::size_t count, bool dictionary) {
  if (!items) return 0;
  const bool indexed = learning_indexes_enabled();
  if (indexed && !dictionary) {
    unsigned wanted = 0;
    for (int length = 4; length >= 2; --length)
      if (span_qualifies(length)) wanted |= 1u << length;
    const unsigned held = wanted ? held_lengths(items, count, wanted) : 0;
    for (int length = 4; length >= 2; --length)
      if (held & 1u << length) return length;
    return 0;
  }
  for (int length = 4; length >= 2; --length) {
    if (!span_qualifies(length)) continue;
    const bool held = dictionary && indexed ? dictionary_phrases().holds(items, count, length)
                                            : holds_phrase(items, count, length);
    if (held) return length;
  }
  return 0;
}

}  // namespace

void prepare_dictionary_phrases(const char* dictionary, std::size_t dictionary_items) {
  if (dictionary && learning_indexes_enabled()) dictionary_phrases().prepare(dictionary, dictionary_items);
}

std::string lmczts(const char* dictionary, const char* committed, int n, std::size_t dictionary_items,
                   const char* auto_candidates) {
  if (szsj1.pinyin_mode == 1 || !committed) return {};
  push_commit(committed, n);
  std::string hint;
  if (const int length = find_span(dictionary, dictionary_items, true)) {
    if (aazcbz != 100) {
      hint = szsj1.window_style == 4 ? "有“" + span_utf8(length) + "”一词。"
                                     : "  系统中有“" + span_utf8(length) + "”一词，输入词组将提高速度。";
    }
    aazcbz = static_cast<std::uint8_t>(2 * length - 2);
    return hint;
  }
  if (szsj1.auto_phrase == 0 && aazcbz != 100) {
    if (const int length = find_span(auto_candidates, kAutoCandidateItems, false))
      hint = "  “" + span_utf8(length) + "”可作为词组输入。";
  }
  aazcbz = 1;
  return hint;
}

void reset_phrase_window() {
  std::memset(tshz, 0, sizeof tshz);
  std::memset(tshzs, 0, sizeof tshzs);
}
