/*
 * Turns the candidate text and its priority array into a list of self-contained items and back, so
 * callers can reorder or drop items without shifting either array themselves. Two helpers pick out
 * and count the double-byte characters of an item.
 */
#include "ime/engine/pinyin/candidate_items.h"

#include <algorithm>
#include <cstring>

#include "common/datablock.h"
#include "ime/engine/candidate_list.h"

std::vector<RankedItem> read_ranked_items() {
  std::vector<RankedItem> items;
  const std::string_view all = candidate_text();
  const int ranked = datbuf1 ? datbuf1[0] : 0;
  std::size_t offset = 0;
  CandidateItem item;
  while (next_candidate_item(all, offset, item)) {
    RankedItem r;
    r.raw.assign(all.substr(item.start, item.end - item.start));
    // Priority entries are numbered from 1, so the item about to be added has number size + 1.
    const int k = static_cast<int>(items.size()) + 1;
    if (k <= ranked && k < static_cast<int>(kPriorityEntries)) {
      r.priority = datbuf1[k];
      r.ranked = true;
    }
    items.push_back(std::move(r));
  }
  return items;
}

bool write_ranked_items(const std::vector<RankedItem>& items) {
  if (!hzcbuf) return false;
  std::string text;
  for (const RankedItem& r : items) {
    text += r.raw;
    text += ' ';
  }
  // Checked before the first write, so a list that is too long changes neither array.
  if (text.size() + 1 > kCandidateBufferSize) return false;
  std::memcpy(hzcbuf, text.data(), text.size());
  hzcbuf[text.size()] = '\0';
  if (datbuf1) {
    // The ranked items stay a leading run; their priorities follow them.
    int count = 0;
    for (const RankedItem& r : items) {
      // Stops at the first unranked item: for 90, 70, unranked, 40 the count becomes 2 and the 40
      // is not stored.
      if (!r.ranked || count + 1 >= static_cast<int>(kPriorityEntries)) break;
      datbuf1[++count] = r.priority;
    }
    const int old = datbuf1[0];
    // Clears the entries left over from a longer old run.
    for (int k = count + 1; k <= old && k < static_cast<int>(kPriorityEntries); ++k) datbuf1[k] = 0;
    datbuf1[0] = static_cast<std::uint16_t>(count);
  }
  return true;
}

std::string_view item_gb_text(std::string_view raw) {
  std::size_t from = 0;
  while (from < raw.size() && static_cast<unsigned char>(raw[from]) <= 0x80) ++from;
  return raw.substr(from);
}

std::size_t gb_character_count(std::string_view text) {
  std::size_t count = 0;
  // A byte that starts no pair advances the scan by one, so "0" before a character does not upset
  // the pairing; a lone lead byte at the end is not counted.
  for (std::size_t i = 0; i < text.size();) {
    if (i + 1 < text.size() && static_cast<unsigned char>(text[i]) > 0x80 &&
        static_cast<unsigned char>(text[i + 1]) > 0x3F) {
      ++count;
      i += 2;
    } else {
      ++i;
    }
  }
  return count;
}
