/*
 * Cuts the memory text into overlapping runs of two to four GB characters and keeps each as a
 * packed number in a hash set, so the queries are set lookups instead of text searches. read()
 * must come first: until then every query finds nothing, apart from may_start_run's pass for a
 * single character.
 */
#include "ime/engine/pinyin/sentence_memory_runs.h"

#include <algorithm>
#include <cstring>

#include "ime/engine/pinyin/bytes_digest.h"

namespace {

// Two to four GB characters packed into one number.
std::uint64_t pack(std::string_view gb) {
  std::uint64_t v = 0;
  for (unsigned char b : gb) v = v << 8 | b;
  // The low three bits carry the character count, which keeps runs of different lengths apart.
  return v << 3 | (gb.size() / 2);
}

// Reads two bytes, so the caller must have both in range.
bool is_gb_char(const char* p) { return static_cast<unsigned char>(p[0]) > 0x80 && static_cast<unsigned char>(p[1]) > 0x3F; }

// Runs of the memory text compared for two words written together: three
// or four characters (bytes here).
constexpr std::size_t kLongestRun = 8;
constexpr std::size_t kShortestRun = 6;

}  // namespace

void MemoryRuns::read(std::string_view text) {
  const std::uint64_t digest = bytes_digest(text.data(), text.size());
  // read_ is tested too because digest_ starts at 0, which a text's digest could equal.
  if (digest == digest_ && read_) return;
  runs_.clear();
  repeated_.clear();
  for (std::size_t i = 0; i + 1 < text.size();) {
    if (!is_gb_char(text.data() + i)) {
      ++i;
      continue;
    }
    for (std::size_t chars = 2; chars <= 4; ++chars) {
      const std::size_t end = i + 2 * chars;
      if (end > text.size()) break;
      bool whole = true;
      for (std::size_t k = i; k < end; k += 2) whole = whole && is_gb_char(text.data() + k);
      // Longer runs from here would hold the same bad bytes.
      if (!whole) break;
      // insert fails on a run already present; overlaps count, so 哈哈哈 makes 哈哈 repeated.
      if (!runs_.insert(pack(text.substr(i, 2 * chars))).second && chars == 2)
        repeated_.insert(pack(text.substr(i, 2 * chars)));
    }
    i += 2;
  }
  digest_ = digest;
  read_ = true;
}

bool MemoryRuns::holds(std::string_view gb) const {
  return gb.size() >= 4 && gb.size() <= kLongestRun && runs_.count(pack(gb)) != 0;
}

bool MemoryRuns::repeated(std::string_view gb) const { return repeated_.count(pack(gb)) != 0; }

// A single character rules nothing out.
bool MemoryRuns::may_start_run(std::string_view first) const {
  if (first.empty() || first.size() >= kLongestRun) return false;
  return first.size() < 4 || runs_.count(pack(first)) != 0;
}

bool MemoryRuns::written_together(std::string_view first, std::string_view second) const {
  if (first.empty() || second.empty() || first.size() >= kLongestRun) return false;
  const std::size_t length = std::min(first.size() + second.size(), kLongestRun);
  // Two single characters give 4 bytes, too short to count.
  if (length < kShortestRun) return false;
  char both[kLongestRun];
  std::memcpy(both, first.data(), first.size());
  std::memcpy(both + first.size(), second.data(), length - first.size());
  return runs_.count(pack(std::string_view(both, length))) != 0;
}
