// How many items of the candidate buffer carry each key (a hash of their
// characters): the ranked insertion adds and removes one on nearly every
// phrase it places, so the counts live in one flat table (open addressing,
// linear probing, deletion by shifting back) instead of a node per key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class KeyCounts {
 public:
  void clear();
  void add(std::uint64_t key);
  // One fewer; nothing when the key is not counted.
  void remove(std::uint64_t key);
  bool contains(std::uint64_t key) const;
  std::size_t size() const { return used_; }

 private:
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t count = 0;  // 0: empty
  };
  // The slot holding `key`, or the empty slot where it would go.
  std::size_t find(std::uint64_t key) const;
  void grow();

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};
