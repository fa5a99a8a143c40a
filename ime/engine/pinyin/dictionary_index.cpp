#include "ime/engine/pinyin/dictionary_index.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "common/block_writes.h"
#include "common/gbindex.h"

namespace {

bool is_gb_pair(const unsigned char* p, std::size_t available) {
  return available >= 2 && p[0] > 0x80 && p[1] > 0x3F;
}

DictionaryStretchIndex make_index(const char* text, std::size_t length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  DictionaryStretchIndex index;
  // Group numbers by first character (plus one; 0 = none yet), cleared
  // again for the characters met before returning.
  thread_local std::vector<std::uint32_t> group_of(1u << 16, 0);
  std::size_t j = 0;
  std::size_t entry_end = 0;
  std::vector<std::uint32_t> sizes;
  while (next_dictionary_entry(bytes, length, j, entry_end)) {
    const std::uint16_t c = gb_code(bytes[j], bytes[j + 1]);
    if (group_of[c] == 0) {
      index.first_chars.push_back(c);
      sizes.push_back(0);
      group_of[c] = static_cast<std::uint32_t>(index.first_chars.size());
    }
    const std::uint32_t g = group_of[c] - 1;
    ++sizes[g];
    index.walk_starts.push_back(static_cast<std::uint32_t>(j));
    index.walk_groups.push_back(g);
    index.walk_seconds.push_back(entry_end - j >= 4 ? gb_code(bytes[j + 2], bytes[j + 3]) : 0);
    j = entry_end;
  }
  for (const std::uint16_t c : index.first_chars) group_of[c] = 0;
  // The groups' starts, each group in the text's order.
  index.group_begin.resize(sizes.size() + 1);
  index.group_begin[0] = 0;
  for (std::size_t g = 0; g < sizes.size(); ++g) index.group_begin[g + 1] = index.group_begin[g] + sizes[g];
  index.starts.resize(index.walk_starts.size());
  index.seconds.resize(index.walk_starts.size());
  std::vector<std::uint32_t> fill(index.group_begin.begin(), index.group_begin.end() - 1);
  for (std::size_t i = 0; i < index.walk_starts.size(); ++i) {
    const std::uint32_t at = fill[index.walk_groups[i]]++;
    index.starts[at] = index.walk_starts[i];
    index.seconds[at] = index.walk_seconds[i];
  }
  return index;
}

// A digest of the stretch's bytes: after a write elsewhere in the block an
// index whose bytes are unchanged is kept.
std::uint64_t digest(const char* text, std::size_t length) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ length;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text + i, sizeof w);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  for (; i < length; ++i) h = (h ^ static_cast<unsigned char>(text[i])) * 0x100000001B3ull;
  return h;
}

struct KeptIndex {
  std::uint64_t version = 0;
  std::uint64_t digest = 0;
  DictionaryStretchIndex index;
};

thread_local std::map<std::pair<const char*, std::size_t>, KeptIndex> kept;

}  // namespace

bool next_dictionary_entry(const unsigned char* bytes, std::size_t end, std::size_t& j, std::size_t& entry_end) {
  while (j < end) {
    while (j < end && bytes[j] <= 0x80) ++j;
    if (j >= end) return false;
    entry_end = j;
    while (is_gb_pair(bytes + entry_end, end - entry_end)) entry_end += 2;
    if (entry_end != j) return true;
    ++j;  // a lone byte above 0x80 starts nothing
  }
  return false;
}

const DictionaryStretchIndex& dictionary_stretch_index(const char* text, std::size_t length) {
  const std::uint64_t version = block_write_version();
  // Stretches move when a phrase is added before them: indexes of places
  // no longer asked for are let go now and then.
  constexpr std::size_t kMaxKept = 512;
  if (kept.size() >= kMaxKept && kept.find(std::make_pair(text, length)) == kept.end()) kept.clear();
  KeptIndex& k = kept[std::make_pair(text, length)];
  if (k.version == version && version != 0) return k.index;
  const std::uint64_t now = digest(text, length);
  if (k.version == 0 || k.digest != now) {
    k.index = make_index(text, length);
    k.digest = now;
  }
  k.version = version;
  return k.index;
}
