#include "ime/engine/pinyin/key_counts.h"

namespace {

constexpr std::size_t kFirstSize = 64;  // a power of two

}  // namespace

void KeyCounts::clear() {
  for (Slot& s : slots_) s = Slot{};
  used_ = 0;
}

std::size_t KeyCounts::find(std::uint64_t key) const {
  // Keys are hashes already: their low bits choose the slot.
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>(key) & mask;
  while (slots_[i].count != 0 && slots_[i].key != key) i = (i + 1) & mask;
  return i;
}

void KeyCounts::grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? kFirstSize : 2 * old.size(), Slot{});
  for (const Slot& s : old)
    if (s.count != 0) slots_[find(s.key)] = s;
}

void KeyCounts::add(std::uint64_t key) {
  // At most half full, so that a probe ends soon on an empty slot.
  if (2 * (used_ + 1) > slots_.size()) grow();
  Slot& s = slots_[find(key)];
  if (s.count == 0) {
    s.key = key;
    ++used_;
  }
  ++s.count;
}

void KeyCounts::remove(std::uint64_t key) {
  if (slots_.empty()) return;
  std::size_t i = find(key);
  if (slots_[i].count == 0 || --slots_[i].count != 0) return;
  --used_;
  // Shift back the keys of the run behind the emptied slot that would
  // otherwise no longer be reached from their home slot.
  const std::size_t mask = slots_.size() - 1;
  std::size_t j = i;
  while (true) {
    j = (j + 1) & mask;
    if (slots_[j].count == 0) break;
    const std::size_t home = static_cast<std::size_t>(slots_[j].key) & mask;
    if (((j - home) & mask) >= ((j - i) & mask)) {
      slots_[i] = slots_[j];
      i = j;
    }
  }
  slots_[i] = Slot{};
}

bool KeyCounts::contains(std::uint64_t key) const {
  return !slots_.empty() && slots_[find(key)].count != 0;
}
