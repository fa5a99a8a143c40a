/*
 * Takes 32 bytes a round into four lanes, merges the lanes in order, then adds what is left by
 * words and lastly by single bytes. For 45 bytes that is one round, one word and five bytes.
 */
#include "ime/engine/pinyin/bytes_digest.h"

#include <cstring>

namespace {

constexpr std::uint64_t kMultiplier = 0xFF51AFD7ED558CCDull;

std::uint64_t mix(std::uint64_t h, std::uint64_t w) {
  h = (h ^ w) * kMultiplier;
  // Multiplying carries a difference only towards higher bits; the shift brings it back down.
  return h ^ (h >> 29);
}

std::uint64_t word_at(const char* p) {
  std::uint64_t w;
  // Copied, because p may lie at any alignment.
  std::memcpy(&w, p, sizeof w);
  return w;
}

}  // namespace

std::uint64_t bytes_digest(const char* bytes, std::size_t length) {
  constexpr std::size_t kLanes = 4;
  constexpr std::size_t kStep = kLanes * sizeof(std::uint64_t);
  std::uint64_t lane[kLanes] = {0x9E3779B97F4A7C15ull ^ length, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                0x27D4EB2F165667C5ull};
  std::size_t i = 0;
  for (; i + kStep <= length; i += kStep)
    for (std::size_t k = 0; k < kLanes; ++k) lane[k] = mix(lane[k], word_at(bytes + i + 8 * k));
  std::uint64_t h = lane[0];
  for (std::size_t k = 1; k < kLanes; ++k) h = mix(h, lane[k]);
  for (; i + 8 <= length; i += 8) h = mix(h, word_at(bytes + i));
  for (; i < length; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ull;
  return mix(h, length);
}
