/*
 * Stores the engines' candidates in one shared text buffer and reads them back item by item.
 * Fillers go through add_candidate, which formats an item and passes it to append_candidate_text
 * for the bounds checks; next_candidate_item parses the same format for has_candidate and the page
 * layout. The end of the text is found by scanning for its NUL, so an append needs no saved
 * position, but the NUL must stay in place.
 */
#include "ime/engine/candidate_list.h"

#include <cstring>
#include <string>

#include "common/datablock.h"
#include "ime/engine/composition.h"

std::int32_t pyczzs0 = 0;
std::int32_t hzcs1[kMaxPages] = {};
std::int32_t fys2[kMaxPages] = {};
std::int64_t hz18 = 0;
std::int64_t lm18hz1 = 0;
std::int64_t lm18hz0 = 0;
std::int32_t bigkeybz = 0;
std::int32_t zdycd = 0;

namespace {

bool is_separator(unsigned char c) { return c <= 0x20; }

}  // namespace

std::size_t candidate_text_length() {
  if (!hzcbuf) return 0;
  return strnlen(hzcbuf, kCandidateBufferSize - 1);
}

std::string_view candidate_text() {
  if (!hzcbuf) return {};
  return std::string_view(hzcbuf, candidate_text_length());
}

void clear_candidates() {
  hzcs = 0;
  if (hzcbuf) hzcbuf[0] = '\0';
  if (datbuf1) datbuf1[0] = 0;
}

bool append_candidate_text(std::string_view bytes, std::size_t mark) {
  if (!hzcbuf) return false;
  // The mark is tested against the length before the append, so the last item may cross it: at
  // 3449 bytes with mark 3450, a 20-byte item is still taken.
  const std::size_t length = candidate_text_length();
  if (length >= mark) return false;
  if (length + bytes.size() + 1 > kCandidateBufferSize) return false;
  std::memcpy(hzcbuf + length, bytes.data(), bytes.size());
  hzcbuf[length + bytes.size()] = '\0';
  return true;
}

bool add_candidate(std::string_view text, std::string_view hint, std::size_t mark) {
  if (text.empty()) return false;
  // The count is a single digit, so a tenth hint byte could not be described.
  if (hint.size() > 9) hint = hint.substr(0, 9);
  std::string item;
  item.reserve(text.size() + hint.size() + 2);
  item += static_cast<char>('0' + hint.size());
  item += hint;
  item += text;
  item += ' ';
  if (!append_candidate_text(item, mark)) return false;
  ++hzcs;
  return true;
}

bool next_candidate_item(std::string_view buffer, std::size_t& offset, CandidateItem& item) {
  std::size_t i = offset;
  while (i < buffer.size() && is_separator(static_cast<unsigned char>(buffer[i]))) {
    // NUL is also a separator, so it is tested here first; otherwise the scan would run into stale
    // bytes behind the text.
    if (buffer[i] == '\0') {
      offset = buffer.size();
      return false;
    }
    ++i;
  }
  if (i >= buffer.size()) {
    offset = buffer.size();
    return false;
  }
  item = CandidateItem{};
  item.start = i;
  const char first = buffer[i];
  if (first >= '0' && first <= '9') {
    // Hint bytes are taken by count, so a blank among them does not end the item.
    std::size_t hint_length = static_cast<std::size_t>(first - '0');
    ++i;
    std::size_t hint_end = i;
    while (hint_end < buffer.size() && hint_end - i < hint_length && buffer[hint_end] != '\0') ++hint_end;
    item.hint = buffer.substr(i, hint_end - i);
    i = hint_end;
  }
  const std::size_t text_start = i;
  while (i < buffer.size() && !is_separator(static_cast<unsigned char>(buffer[i]))) ++i;
  item.text = buffer.substr(text_start, i - text_start);
  item.end = i;
  offset = i;
  return true;
}

bool has_candidate(std::string_view text) {
  const std::string_view buffer = candidate_text();
  std::size_t offset = 0;
  CandidateItem item;
  while (next_candidate_item(buffer, offset, item)) {
    if (item.text == text) return true;
  }
  return false;
}

int InStrA(const char* text, const char* pattern) {
  if (!text || !pattern || !*pattern) return 0;
  const char* found = std::strstr(text, pattern);
  if (!found) return 0;
  return static_cast<int>(found - text + std::strlen(pattern));
}

// The cut is by bytes and may split a GB character; a null source or n of 0 gives an empty string.
void lstrcpyn(char* destination, const char* source, int n) {
  if (!destination) return;
  int i = 0;
  if (source) {
    for (; i < n && source[i] != '\0'; ++i) destination[i] = source[i];
  }
  destination[i] = '\0';
}
