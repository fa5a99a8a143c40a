#include "ime/engine/pinyin/dictionary_index.h"

#include <algorithm>
#include <map>
#include <utility>

#include "common/block_writes.h"
#include "common/gbindex.h"

namespace {

bool is_gb_pair(const unsigned char* p, std::size_t available) {
  return available >= 2 && p[0] > 0x80 && p[1] > 0x3F;
}

DictionaryStretchIndex make_index(const char* text, std::size_t length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::vector<std::pair<std::uint16_t, std::uint32_t>> entries;
  std::size_t j = 0;
  std::size_t entry_end = 0;
  while (next_dictionary_entry(bytes, length, j, entry_end)) {
    entries.emplace_back(gb_code(bytes[j], bytes[j + 1]), static_cast<std::uint32_t>(j));
    j = entry_end;
  }
  // By first character, and by place within one (the starts were found in
  // ascending order, and the sort keeps that order).
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  DictionaryStretchIndex index;
  index.starts.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i == 0 || entries[i].first != entries[i - 1].first) {
      index.first_chars.push_back(entries[i].first);
      index.group_begin.push_back(static_cast<std::uint32_t>(index.starts.size()));
    }
    index.starts.push_back(entries[i].second);
  }
  index.group_begin.push_back(static_cast<std::uint32_t>(index.starts.size()));
  index.walk_starts.resize(entries.size());
  index.walk_groups.resize(entries.size());
  std::vector<std::pair<std::uint32_t, std::uint32_t>> by_place;  // start, group
  by_place.reserve(entries.size());
  for (std::uint32_t g = 0; g + 1 < index.group_begin.size(); ++g)
    for (std::uint32_t k = index.group_begin[g]; k < index.group_begin[g + 1]; ++k) by_place.emplace_back(index.starts[k], g);
  std::sort(by_place.begin(), by_place.end());
  for (std::size_t i = 0; i < by_place.size(); ++i) {
    index.walk_starts[i] = by_place[i].first;
    index.walk_groups[i] = by_place[i].second;
  }
  return index;
}

struct KeptIndexes {
  std::uint64_t version = 0;
  bool any = false;
  std::map<std::pair<const char*, std::size_t>, DictionaryStretchIndex> indexes;
};

thread_local KeptIndexes kept;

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
  if (!kept.any || kept.version != version) {
    kept.indexes.clear();
    kept.version = version;
    kept.any = true;
  }
  const auto key = std::make_pair(text, length);
  auto found = kept.indexes.find(key);
  if (found == kept.indexes.end()) found = kept.indexes.emplace(key, make_index(text, length)).first;
  return found->second;
}
