// Filler entries for the character order lists. Their readers accept a list
// only when its bytes add up to a fixed sum, so a list is padded to its full
// length with characters that can never match a code, chosen so that the
// sum comes out exact.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace wubi {

// A GB character as the lists store it: the lead byte in the low half.
inline unsigned byte_sum(std::uint16_t gb) { return (gb & 0xFFu) + (gb >> 8); }

inline unsigned long byte_sum(const std::vector<std::uint16_t>& list) {
  unsigned long sum = 0;
  for (std::uint16_t c : list) sum += byte_sum(c);
  return sum;
}

// The user-defined areas of GBK: AAA1-AFFE, F8A1-FEFE and A140-A7A0.
inline bool in_user_defined_area(std::uint16_t gb) {
  const unsigned lead = gb & 0xFFu, trail = gb >> 8;
  if (lead >= 0xAA && lead <= 0xAF) return trail >= 0xA1 && trail <= 0xFE;
  if (lead >= 0xF8 && lead <= 0xFE) return trail >= 0xA1 && trail <= 0xFE;
  if (lead >= 0xA1 && lead <= 0xA7) return trail >= 0x40 && trail <= 0xA0 && trail != 0x7F;
  return false;
}

// Chooses `count` entries of `pool` whose byte sums add up to `target`.
// Entries are used as evenly as possible: each at most
// ceil(count / pool size) times. The result is in GB order (lead, then
// trail). Every target between the smallest and the largest possible sum
// is found when the pool's byte sums leave no gaps (as those of the
// user-defined areas do); otherwise the search may give up. Throws
// std::runtime_error when it finds no choice.
inline std::vector<std::uint16_t> choose_fillers(std::vector<std::uint16_t> pool, std::size_t count,
                                                 unsigned long target) {
  if (count == 0) {
    if (target != 0) throw std::runtime_error("no filler room left for the byte sum");
    return {};
  }
  if (pool.empty()) throw std::runtime_error("no filler characters");
  const std::size_t copies = (count + pool.size() - 1) / pool.size();
  std::vector<std::uint16_t> items;
  for (std::size_t k = 0; k < copies; ++k) items.insert(items.end(), pool.begin(), pool.end());
  std::stable_sort(items.begin(), items.end(), [](std::uint16_t a, std::uint16_t b) {
    return byte_sum(a) != byte_sum(b) ? byte_sum(a) < byte_sum(b) : a < b;
  });

  // The window of `count` consecutive items (by byte sum) whose sum is the
  // largest not above the target.
  std::vector<unsigned long> prefix(items.size() + 1, 0);
  for (std::size_t i = 0; i < items.size(); ++i) prefix[i + 1] = prefix[i] + byte_sum(items[i]);
  const auto window = [&](std::size_t i) { return prefix[i + count] - prefix[i]; };
  const std::size_t last = items.size() - count;
  if (window(0) > target || window(last) < target)
    throw std::runtime_error("filler byte sum " + std::to_string(target) + " out of reach");
  std::size_t start = 0;
  while (start < last && window(start + 1) <= target) ++start;

  // Close the remaining gap by swapping chosen items for larger unchosen
  // ones, never overshooting: each swap makes the gap smaller.
  std::map<unsigned, std::vector<std::uint16_t>> chosen, spare;
  for (std::size_t i = 0; i < items.size(); ++i)
    (i >= start && i < start + count ? chosen : spare)[byte_sum(items[i])].push_back(items[i]);
  unsigned long gap = target - window(start);
  while (gap > 0) {
    unsigned best_from = 0, best_to = 0;
    // One swap that closes the gap at once, else the largest step.
    for (const auto& [from, a] : chosen) {
      const auto exact = spare.find(static_cast<unsigned>(from + gap));
      if (!a.empty() && exact != spare.end() && !exact->second.empty()) {
        best_from = from, best_to = exact->first;
        break;
      }
    }
    for (const auto& [from, a] : chosen) {
      if (best_to - best_from == gap) break;
      if (a.empty()) continue;
      auto it = spare.upper_bound(static_cast<unsigned>(from + gap));
      while (it != spare.begin()) {
        --it;
        if (it->first <= from) break;
        if (!it->second.empty()) {
          if (it->first - from > best_to - best_from) best_from = from, best_to = it->first;
          break;
        }
      }
    }
    if (best_to == best_from) throw std::runtime_error("filler byte sum cannot be matched exactly");
    chosen[best_to].push_back(spare[best_to].back());
    spare[best_to].pop_back();
    spare[best_from].push_back(chosen[best_from].back());
    chosen[best_from].pop_back();
    gap -= best_to - best_from;
  }
  std::vector<std::uint16_t> result;
  for (const auto& [sum, list] : chosen) result.insert(result.end(), list.begin(), list.end());
  std::sort(result.begin(), result.end(), [](std::uint16_t a, std::uint16_t b) {
    return (a & 0xFF) != (b & 0xFF) ? (a & 0xFF) < (b & 0xFF) : (a >> 8) < (b >> 8);
  });
  return result;
}

}  // namespace wubi
