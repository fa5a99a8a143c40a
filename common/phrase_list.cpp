#include "common/phrase_list.h"

namespace {

constexpr unsigned char kLastSeparatorByte = 0x3F;

unsigned char at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

bool is_entry_byte(unsigned char b) { return b > kLastSeparatorByte; }
bool is_separator_byte(unsigned char b) { return b != 0 && b <= kLastSeparatorByte; }
bool is_gb_trail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

}  // namespace

bool phrase_bytes_sound(std::string_view phrase) {
  for (std::size_t i = 0; i < phrase.size(); ++i) {
    const unsigned char b = at(phrase, i);
    if (b >= 0x81 && b <= 0xFE) {
      if (i + 1 >= phrase.size() || !is_gb_trail(at(phrase, i + 1))) return false;
      ++i;
    } else if (b < 0x40 || b > 0x7E) {
      return false;
    }
  }
  return !phrase.empty();
}

std::size_t phrase_list_extent(std::string_view text) {
  std::size_t whole = 0;
  std::size_t i = 0;
  // Separators before the first phrase are allowed (a list may begin with
  // a blank); they count once a whole entry follows.
  while (i < text.size() && is_separator_byte(at(text, i))) ++i;
  while (i < text.size()) {
    const std::size_t start = i;
    while (i < text.size() && is_entry_byte(at(text, i))) ++i;
    if (i == start || !phrase_bytes_sound(text.substr(start, i - start))) break;
    const std::size_t separators = i;
    while (i < text.size() && is_separator_byte(at(text, i))) ++i;
    if (i == separators) break;  // the phrase runs into a NUL or the end
    if (text[i - 1] == ' ') whole = i;
  }
  return whole;
}

bool phrase_list_sound(std::string_view text) {
  return !text.empty() && phrase_list_extent(text) == text.size();
}
