/*
 * Edits the blank-separated candidate text in place and shifts the priority entries along with it,
 * entry k belonging to the k-th item. An insertion looks its text up through the shared candidate
 * index, takes out a listed copy that may move, finds its slot from the priorities alone and then
 * opens a gap in the text. The index must match the buffer whenever it is asked, so pyczaddout
 * syncs it on entry and again after a removal. Items may outnumber the priority entries; a listed
 * item beyond the count is treated as having priority 0.
 */
#include "ime/engine/pinyin/candidate_insert.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/datablock.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/pinyin/candidate_index.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/pyjm.h"

namespace {

// Bytes of the buffer a lookup walks; an offset within this range fits the low 16 bits of
// zccmcl1's result.
constexpr std::size_t kLookupScan = 5900;
constexpr char kItemDigit = '0';

bool is_gb_byte(unsigned char c) { return c >= 0x80; }

std::size_t buffer_length(const char* buffer) { return strnlen(buffer, kCandidateBufferSize - 1); }

int priority_count() { return datbuf1 ? datbuf1[0] : 0; }

// Removes priority entry k (1-based) when it exists.
void remove_priority(int k) {
  const int count = priority_count();
  if (k < 1 || k > count) return;
  std::memmove(datbuf1 + k, datbuf1 + k + 1, static_cast<std::size_t>(count - k) * sizeof *datbuf1);
  datbuf1[count] = 0;
  datbuf1[0] = static_cast<std::uint16_t>(count - 1);
}

// Cuts the bytes from `from` up to `to` and closes the gap, the terminating zero moving along. An
// end past the text is clamped, and an empty range changes nothing.
void erase(char* buffer, std::size_t from, std::size_t to) {
  const std::size_t length = buffer_length(buffer);
  to = std::min(to, length);
  if (from >= to) return;
  std::memmove(buffer + from, buffer + to, length - to + 1);
}

}  // namespace

int pyczaddout(char* buffer, const char* text, std::uint16_t a, int type) {
  if (!buffer || !datbuf1 || !text || text[0] == '\0') return 0;
  if (priority_count() > kMaxPriorities) return kInsertRefused;
  bool moved = false;
  CandidateIndex& items = candidate_index();
  items.sync(buffer, buffer_length(buffer));
  CandidateTextMatch listed;
  const int index = items.find(text, listed) ? listed.number : 0;
  if (index != 0) {
    const int count = priority_count();
    // With a single priority entry, a higher a is written into it even when the text then stays
    // where it is. For type 2 and item 1 the removal below then finds the priority no longer under
    // a, so the item is raised in place.
    if (count == 1 && type != 0 && datbuf1[1] < a) datbuf1[1] = a;
    if (type == 3) {
      // An old priority of 50 with a at 40 makes a 51, which lets pyczdelout remove the item. At
      // 0xFFFF a stays as it is, since adding one would wrap to 0.
      const std::uint16_t old = index <= count ? datbuf1[index] : 0;
      const std::uint16_t higher = std::max(old, a);
      a = higher == 0xFFFF ? higher : static_cast<std::uint16_t>(higher + 1);
    }
    if (type == 0 || type == 1) return 0;
    if (!pyczdelout(buffer, text, a, datbuf1)) return 0;
    moved = true;
    // pyczdelout edits the buffer without telling the index, and text_at below relies on it.
    items.sync(buffer, buffer_length(buffer));
  }
  const std::size_t length = buffer_length(buffer);
  const std::size_t text_length = strnlen(text, kCandidateBufferSize);
  const std::size_t digit = type != 0 ? 1 : 0;
  // Counts the text, its blank, the optional digit and the terminating zero. It is tested before
  // the priorities change, so a refusal leaves no entry without an item.
  if (length + text_length + 1 + digit + 1 > kCandidateBufferSize) return kInsertRefused;

  const int count = priority_count() + 1;
  // Priorities 90, 70, 70, 40 with a = 70 give i = 4: equal entries are passed, so earlier
  // arrivals stay ahead. The 40 then shifts to slot 5.
  int i = 1;
  while (i < count && datbuf1[i] >= a) ++i;
  std::memmove(datbuf1 + i + 1, datbuf1 + i, static_cast<std::size_t>(count - i) * sizeof *datbuf1);
  datbuf1[i] = a;
  datbuf1[0] = static_cast<std::uint16_t>(count);

  const std::size_t at = items.text_at(i);
  if (at >= length) {
    char* end = buffer + length;
    if (digit) *end++ = kItemDigit;
    std::memcpy(end, text, text_length);
    end[text_length] = ' ';
    end[text_length + 1] = '\0';
    items.replaced(buffer, length, 0, digit + text_length + 1);
  } else {
    // The new text takes the place of item i's text; item i's own digit
    // follows the blank and begins it again.
    const std::size_t inserted = text_length + 1 + digit;
    // Inserting CC before item 2 of "0AA 0BB " opens four bytes at offset 5, after the existing
    // digit, and gives "0AA 0CC 0BB ".
    std::memmove(buffer + at + inserted, buffer + at, length - at + 1);
    std::memcpy(buffer + at, text, text_length);
    buffer[at + text_length] = ' ';
    if (digit) buffer[at + text_length + 1] = kItemDigit;
    items.replaced(buffer, at, 0, inserted);
  }
  return moved ? 0 : static_cast<int>(buffer_length(buffer));
}

int pyczdelout(char* buffer, const char* text, std::uint16_t a, std::uint16_t* priorities) {
  if (!buffer || !priorities || !text) return 0;
  const int count = priorities[0];
  if (count > kMaxPriorities) return 0;
  const std::string_view wanted(text, strnlen(text, kCandidateBufferSize));
  const std::string_view all(buffer, buffer_length(buffer));
  std::size_t offset = 0;
  CandidateItem item;
  int k = 0;
  while (next_candidate_item(all, offset, item)) {
    ++k;
    if (item.text.size() < 2 || item.text != wanted) continue;
    const std::uint16_t priority = k <= count ? priorities[k] : 0;
    // The first match decides: at an equal or higher priority nothing is removed, and later items
    // are not examined.
    if (priority >= a) return 0;
    // The blanks after the item go too, so the next item begins where this one did.
    std::size_t to = item.end;
    while (to < all.size() && all[to] == ' ') ++to;
    erase(buffer, item.start, to);
    if (k <= count) {
      std::memmove(priorities + k, priorities + k + 1, static_cast<std::size_t>(count - k) * sizeof *priorities);
      priorities[count] = 0;
      priorities[0] = static_cast<std::uint16_t>(count - 1);
    }
    return 1;
  }
  return 0;
}

int pyczaddout0(char* buffer, const char* text, std::uint16_t a) {
  if (!buffer || !datbuf1) return 0;
  if (!in_double_pinyin() && sppys > 2) {
    const std::size_t length = buffer_length(buffer);
    CandidateTextMatch item;
    bool found = false;
    CandidateIndex& items = candidate_index();
    if (length <= kLookupScan) {
      items.sync(buffer, length);
      found = items.find(text, item);
    } else {
      found = find_candidate_text(buffer, kLookupScan, text, false, item);
    }
    // pyczaddout with type 1 would leave a listed text alone, so the old copy is taken out first.
    // The priorities are not compared: the phrase may also move down.
    if (found) {
      if (priority_count() > kMaxPriorities || item.number <= pydzczout + returnhzcs) return 0;
      erase(buffer, item.scan_begin, item.end);
      remove_priority(item.number);
      // The end is clamped as in erase, so the index is told the number of bytes really removed.
      // For a longer buffer the sync in pyczaddout does this work.
      if (length <= kLookupScan) items.replaced(buffer, item.scan_begin, std::min(item.end, length) - item.scan_begin, 0);
    }
  }
  return pyczaddout(buffer, text, a, 1);
}

void pyczplclea(int n) {
  if (!datbuf1) return;
  n = std::clamp(n, 0, static_cast<int>(kPriorityEntries) - 1);
  constexpr int kCleared = 999;
  datbuf1[0] = static_cast<std::uint16_t>(std::min(n, kCleared));
  // Equal values keep the order descending: a later insertion at 28479 or less goes behind these
  // items, a higher one ahead of them.
  for (int i = 1; i <= kCleared; ++i) datbuf1[i] = i <= n ? kListedPriority : 0;
}

std::uint32_t zccmcl1(const char* buffer, const char* text) {
  if (!buffer || !text) return 0;
  CandidateTextMatch item;
  if (!find_candidate_text(buffer, std::min(buffer_length(buffer), kLookupScan), text, false, item)) return 0;
  // Item 3 found from offset 40 gives 0x00030028. Numbers start at 1, so a match is never 0.
  return (static_cast<std::uint32_t>(item.number) << 16) | static_cast<std::uint32_t>(item.scan_begin & 0xFFFF);
}

void gethczbuf(int n, char* out, std::size_t out_size) {
  if (!out || out_size == 0) return;
  out[0] = '\0';
  if (!hzcbuf || n < 0) return;
  const std::string_view all(hzcbuf, buffer_length(hzcbuf));
  std::size_t offset = 0;
  CandidateItem item;
  for (int k = 0; next_candidate_item(all, offset, item); ++k) {
    if (k != n) continue;
    std::size_t from = item.start;
    while (from < item.end && !is_gb_byte(static_cast<unsigned char>(all[from]))) ++from;
    std::size_t to = from;
    while (to < all.size() && static_cast<unsigned char>(all[to]) >= '!') ++to;
    const std::size_t copied = std::min(to - from, out_size - 1);
    std::memcpy(out, all.data() + from, copied);
    out[copied] = '\0';
    return;
  }
}

void addfistcz(const char* text) {
  if (!hzcbuf || !text || text[0] == '\0') return;
  const std::string_view wanted(text, strnlen(text, kWorkPhraseSize));
  const std::string_view all(hzcbuf, buffer_length(hzcbuf));
  std::size_t offset = 0;
  CandidateItem first;
  const bool has_first = next_candidate_item(all, offset, first);
  if (has_first && first.text == wanted) return;
  // Built apart because the views still point into hzcbuf, which stays untouched if the result
  // does not fit.
  std::string rebuilt;
  rebuilt.reserve(all.size() + wanted.size() + 2);
  rebuilt += kItemDigit;
  rebuilt += wanted;
  rebuilt += ' ';
  std::size_t rest = has_first ? first.end : 0;
  while (rest < all.size() && all[rest] == ' ') ++rest;
  const int index = has_first ? zccmcl(hzcbuf, text, 2) : 0;
  if (index > 1) {
    // Item `index` moves to the front: its own place is dropped, and it
    // takes the first item's priority, so the priorities stay in step.
    std::size_t scan = 0;
    CandidateItem moved;
    for (int k = 0; k < index && next_candidate_item(all, scan, moved); ++k) {
    }
    std::size_t moved_end = moved.end;
    while (moved_end < all.size() && all[moved_end] == ' ') ++moved_end;
    rebuilt.append(all.substr(rest, moved.start - rest));
    rebuilt.append(all.substr(moved_end));
  } else {
    rebuilt.append(all.substr(rest));
  }
  if (rebuilt.size() + 1 > kCandidateBufferSize) return;
  std::memcpy(hzcbuf, rebuilt.data(), rebuilt.size());
  hzcbuf[rebuilt.size()] = '\0';
  // With items A, B, C at 9, 7, 5, putting C first leaves C, B: A is gone, and dropping entry 3
  // leaves 9, 7. A mere replacement keeps the item count and needs no change here.
  if (index > 1) remove_priority(index);
}
