#include "common/scrambler.h"

#include <cstdint>

namespace {

// The rotation counts, shared by every program and every scrambled file.
// A count of 4 swaps the two halves of a byte and leaves bytes such as 'f'
// (0x66) unchanged; the per-letter phrase sections tell "stored plain" from
// "scrambled" by their first byte, so 4 never appears (above all not first).
constexpr std::uint8_t kCounts[] = {3, 5, 1, 6, 2, 7};
constexpr std::size_t kCycle = sizeof kCounts;

inline std::uint8_t rotl(std::uint8_t v, unsigned n) {
  return static_cast<std::uint8_t>((v << n) | (v >> (8 - n)));
}
inline std::uint8_t rotr(std::uint8_t v, unsigned n) {
  return static_cast<std::uint8_t>((v >> n) | (v << (8 - n)));
}

template <std::uint8_t (*Rotate)(std::uint8_t, unsigned)>
std::size_t transform(void* buffer, std::size_t length) {
  if (!buffer) return 0;
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::size_t k = 0;
  for (std::size_t i = 0; i < length; ++i) {
    bytes[i] = Rotate(bytes[i], kCounts[k]);
    if (++k == kCycle) k = 0;
  }
  return length;
}

}  // namespace

std::size_t lmfilejm0(void* buffer, std::size_t length) { return transform<rotl>(buffer, length); }
std::size_t lmfilejm1(void* buffer, std::size_t length) { return transform<rotr>(buffer, length); }
