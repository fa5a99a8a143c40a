/*
 * Keeps a fixed-size text list in most-recent-first order by moving bytes inside the caller's
 * buffer. A phrase is checked to be pure GB without punctuation, given its "; " ending and
 * searched for as an entry; then it is cut out, moved to the front or inserted there. Since the
 * buffer never grows, an insertion pushes the oldest entries off the end.
 */
#include "ime/engine/learning/recent_phrases.h"
#include "common/settings.h"

#include <cstring>
#include <string>

#include "ime/engine/learning/gb_chars.h"
#include "ime/engine/pinyin/punctuation_sets.h"

namespace {

bool plain_gb_phrase(const std::string& text) {
  if (text.empty() || text.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    if (learning::char_len(text.data(), i, text.size()) != 2) return false;
    const std::uint16_t c = learning::pair_at(text.data(), i);
    if (isbdfh(c, 0) || isbdfh(c, 1)) return false;
  }
  return true;
}

// The offset of the entry in the blank-separated list, -1 when absent.
int find_entry(const char* list, const std::string& entry) {
  std::size_t i = 0;
  while (i < kRecentPhraseListSize) {
    while (i < kRecentPhraseListSize && list[i] == ' ') ++i;
    if (i >= kRecentPhraseListSize || list[i] == '\0') break;
    // The entry carries its "; ", so a stored phrase that merely begins with the same characters
    // does not match.
    if (i + entry.size() <= kRecentPhraseListSize && std::memcmp(list + i, entry.data(), entry.size()) == 0)
      return static_cast<int>(i);
    while (i < kRecentPhraseListSize && list[i] != ' ' && list[i] != '\0') ++i;
  }
  return -1;
}

// Clears whatever follows the last whole entry within the list's size.
void trim(char* list) {
  std::size_t end = 0;
  for (std::size_t i = 0; i + 1 < kRecentPhraseListSize; ++i) {
    if (list[i] == '\0') break;
    if (list[i] == ';' && list[i + 1] == ' ') end = i + 2;
  }
  std::memset(list + end, 0, kRecentPhraseListSize - end);
}

}  // namespace

int addpycz23(const char* phrase, char* list, int remove) {
  if (remove == 0 && learning_paused()) return -1;  // privacy: no use is recorded
  if (!phrase || !list) return -1;
  const std::string text(phrase, strnlen(phrase, 300));
  if (!plain_gb_phrase(text)) return -1;
  const std::string entry = text + "; ";
  const int at = find_entry(list, entry);
  if (remove == 1) {
    if (at < 0) return -1;
    std::size_t end = static_cast<std::size_t>(at) + entry.size() - 1;  // the blank after ';'
    while (end < kRecentPhraseListSize && list[end] == ' ') ++end;
    std::memmove(list + at, list + end, kRecentPhraseListSize - end);
    std::memset(list + kRecentPhraseListSize - (end - at), 0, end - at);
    return at;
  }
  if (at == 0) return 0;
  if (at > 0) {
    // Only the bytes before the entry slide back, over its old copy: with a 6-byte entry at 12,
    // bytes 0 to 11 move to 6 to 17 and later entries stay put.
    std::memmove(list + entry.size(), list, static_cast<std::size_t>(at));
    std::memcpy(list, entry.data(), entry.size());
    return at;
  }
  std::memmove(list + entry.size(), list, kRecentPhraseListSize - entry.size());
  std::memcpy(list, entry.data(), entry.size());
  // The shift may have cut the last entry in half; trim removes that remainder.
  trim(list);
  return -1;
}
