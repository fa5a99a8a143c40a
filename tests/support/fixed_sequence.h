// A small fixed generator of numbers for tests that draw their inputs: the
// standard distributions may differ between libraries, this does not, so
// data recorded from a drawn run stays valid everywhere.
#pragma once

#include <cstdint>

class Sequence {
 public:
  explicit Sequence(std::uint32_t seed) : state_(seed) {}
  // The next number below `bound`.
  std::uint32_t next(std::uint32_t bound) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % bound;
  }

 private:
  std::uint32_t state_;
};
