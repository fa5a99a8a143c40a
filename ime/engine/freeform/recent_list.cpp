// The Wubi recent-phrase list ("fywbcz23.txt", 16 KiB): a blank, then
// entries of a phrase (2 to 4 GB characters), its u16 weight and a blank,
// in descending weight order. The list ends at the first blank followed by
// a byte below 0x80.
//
// Its readers find the end of an entry by a blank two bytes behind a
// character, so a weight whose low byte is a blank would end the list
// early: such weights are never stored (they become one more).
#include <algorithm>
#include <cstring>
#include <string>

#include "common/data_freeform.h"
#include "common/settings.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/freeform/internal.h"
#include "ime/engine/pinyin/pinyin_state.h"

namespace freeform {

namespace {

constexpr std::size_t kListSize = kWubiRecentListSize;
constexpr std::uint16_t kNewWeight = 8117;
constexpr int kWeightCeiling = 8191;
constexpr std::uint16_t kSaturated = 65519;
constexpr int kAgeing = 16;
constexpr int kLowestWeight = 33;
// Aging is due once the list reaches this far.
constexpr std::size_t kFullAt = kListSize - 8;
constexpr int kMaxEntryCharacters = 4;
// A longer run of characters is no entry: the list ends there.
constexpr std::size_t kLongestRun = 64;

struct Entry {
  std::size_t start;   // first byte of the phrase
  std::size_t weight;  // offset of the weight
  std::size_t end;     // offset of the entry's closing blank
};

std::uint16_t weight_at(const char* list, std::size_t at) {
  std::uint16_t w;
  std::memcpy(&w, list + at, sizeof w);
  return w;
}

void put_weight(char* list, std::size_t at, std::uint16_t w) { std::memcpy(list + at, &w, sizeof w); }

// A weight whose low byte would read as the blank that ends an entry.
std::uint16_t avoid_blank(int weight) {
  if ((weight & 0xFF) == ' ') ++weight;
  return static_cast<std::uint16_t>(weight);
}

// The weight of a recorded use as it is stored.
std::uint16_t storable(int weight) { return weight > kWeightCeiling ? kSaturated : avoid_blank(weight); }

// Walks the entries from the blank at `at`; false at the end of the list.
bool next_entry(const char* list, std::size_t& at, Entry& entry) {
  if (at + 1 >= kListSize || list[at] != ' ' || static_cast<unsigned char>(list[at + 1]) < 0x80) return false;
  const std::size_t start = at + 1;
  for (std::size_t q = start; q + 2 < kListSize && q - start <= kLongestRun; q += 2) {
    if (list[q + 2] == ' ') {
      if (q == start) return false;  // a weight with no phrase
      entry = {start, q, q + 2};
      at = q + 2;
      return true;
    }
    if (!is_gb_char(list + q)) return false;
  }
  return false;
}

std::string_view phrase_of(const char* list, const Entry& e) {
  return std::string_view(list + e.start, e.weight - e.start);
}

bool entry_counts(const Entry& e) {
  const std::size_t n = (e.weight - e.start) / 2;
  return n >= 2 && n <= static_cast<std::size_t>(kMaxEntryCharacters);
}

// Offset of the blank that closes the list (0 for a list of its first
// blank only).
std::size_t list_end(const char* list) {
  std::size_t at = 0;
  Entry e;
  while (next_entry(list, at, e)) {
  }
  return at;
}

// Clears what follows the last whole entry (an entry pushed past the end of
// the area is lost whole).
void trim(char* list) {
  const std::size_t end = list_end(list);
  std::memset(list + end + 1, 0, kListSize - end - 1);
}

}  // namespace

std::vector<std::string_view> recent_phrases(const char* list) {
  std::vector<std::string_view> phrases;
  if (!list) return phrases;
  std::size_t at = 0;
  Entry e;
  while (next_entry(list, at, e))
    if (entry_counts(e)) phrases.push_back(phrase_of(list, e));
  return phrases;
}

int fywbcz23so(char* block, Keys keys, int mode, bool first_bonus) {
  const int n = static_cast<int>(keys.size());
  if (mode == 0 && (n < 2 || n > 4)) return 0;
  int added = 0;
  bool bonus_given = false;
  for (std::string_view phrase : recent_phrases(wubi_recent_list(block))) {
    const int count = static_cast<int>(phrase.size() / 2);
    const int score = mode == 0 ? fywbczbmbj(phrase, keys, block) : fywbczbmbj0(phrase, keys, block);
    if (score <= 0) continue;
    int weight = score;
    if (mode == 0 && count == n) {
      weight += first_bonus && !bonus_given ? 7100 : 1100;
      bonus_given = bonus_given || first_bonus;
    }
    const Added r = add_ranked(phrase, weight);
    if (r.added) {
      ++added;
      if (mode == 1 && count == n) ++returnhzcs;
    }
    if (r.stop) break;
  }
  return added;
}

}  // namespace freeform

void addwbcz23(const char* phrase, char* list, int mode) {
  if (mode == 0 && learning_paused()) return;  // privacy: no use is recorded
  using namespace freeform;
  if (!phrase || !list) return;
  const std::string text(phrase, strnlen(phrase, 2 * kMaxEntryCharacters + 1));
  const std::size_t count = text.size() / 2;
  if (!plain_phrase(text) || count < 2 || count > static_cast<std::size_t>(kMaxEntryCharacters)) return;
  const std::size_t size = text.size() + 3;

  if (list[0] != ' ') {
    if (mode == 1) return;
    std::memset(list, 0, kListSize);
    list[0] = ' ';
    std::memcpy(list + 1, text.data(), text.size());
    put_weight(list, 1 + text.size(), kNewWeight);
    list[1 + text.size() + 2] = ' ';
    return;
  }

  int weight = kNewWeight;
  bool found = false;
  std::size_t at = 0;
  Entry e;
  while (next_entry(list, at, e)) {
    if (phrase_of(list, e) != text) continue;
    weight = std::max<int>(kNewWeight, static_cast<std::uint16_t>(weight_at(list, e.weight) + 1));
    // The entry and its closing blank go; the blank before it stays.
    std::memmove(list + e.start, list + e.end + 1, kListSize - e.end - 1);
    std::memset(list + kListSize - size, 0, size);
    found = true;
    break;
  }
  if (mode == 1) return;

  const std::size_t end = list_end(list);
  const bool ageing = weight > kWeightCeiling || (!found && end >= kFullAt);
  const std::uint16_t stored = storable(weight);
  std::size_t insert_at = end + 1;
  bool placed = false;
  at = 0;
  while (next_entry(list, at, e)) {
    if (!entry_counts(e)) continue;
    const std::uint16_t w = weight_at(list, e.weight);
    if (!placed && w <= stored) {
      insert_at = e.start;
      placed = true;
    }
    if (ageing) put_weight(list, e.weight, avoid_blank(std::max(w - kAgeing, kLowestWeight)));
  }
  if (list[end] != ' ' || insert_at >= kListSize) return;
  const std::size_t movable = kListSize - insert_at - std::min(size, kListSize - insert_at);
  std::memmove(list + insert_at + size, list + insert_at, movable);
  const std::size_t n = std::min(size, kListSize - insert_at);
  std::string entry = text;
  entry.append(2, '\0');
  put_weight(entry.data(), text.size(), stored);
  entry += ' ';
  std::memcpy(list + insert_at, entry.data(), n);
  trim(list);
}
