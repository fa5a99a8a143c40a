#include "ime/display/text_extents_cache.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

struct Cache {
  std::mutex mutex;
  std::unordered_map<std::string, TextExtents> entries;
};

Cache& cache() {
  static Cache c;
  return c;
}

// The font's handle bytes, then the text.
std::string key_of(const void* font, std::string_view text) {
  std::string key(sizeof font, '\0');
  std::memcpy(&key[0], &font, sizeof font);
  key.append(text.data(), text.size());
  return key;
}

}  // namespace

bool find_text_extents(const void* font, std::string_view text, TextExtents* extents) {
  if (!font || !extents || text.size() > kTextExtentsCacheTextMax) return false;
  const std::string key = key_of(font, text);
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  const auto found = c.entries.find(key);
  if (found == c.entries.end()) return false;
  *extents = found->second;
  return true;
}

void remember_text_extents(const void* font, std::string_view text, const TextExtents& extents) {
  if (!font || text.size() > kTextExtentsCacheTextMax) return;
  std::string key = key_of(font, text);
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (c.entries.size() >= kTextExtentsCacheEntries) c.entries.clear();
  c.entries[std::move(key)] = extents;
}

void clear_text_extents() {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.entries.clear();
}

std::size_t text_extents_cached() {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.entries.size();
}
