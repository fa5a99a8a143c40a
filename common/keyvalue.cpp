/*
 * Reads key=value fields out of text that need not be NUL-terminated, and formats numbers into
 * fixed-width fields. Both readers locate the key with find_key, then copy bytes until a stop
 * byte, the end of the source or the size limit; getlmstr_value wraps getlmstr for string callers.
 * The key has to include its '=', because the value starts right after the matched bytes.
 */
#include "common/keyvalue.h"

#include <cstdio>
#include <cstring>

namespace {

bool is_control(unsigned char c) { return c < 0x20; }

// Index of the first counting occurrence of `key`, or `length` when none.
std::size_t find_key(const char* source, std::size_t length, std::string_view key,
                     bool position_test, char terminator) {
  if (key.empty() || key.size() > length) return length;
  for (std::size_t i = 0; i + key.size() <= length; ++i) {
    if (source[i] != key[0]) continue;
    // In "QVRK=2&QVVER=2312" with terminator '&', the key "VER=" is passed over because a 'V'
    // stands before it. A failed test only moves the search on to the next position.
    if (position_test && i > 0) {
      const unsigned char before = static_cast<unsigned char>(source[i - 1]);
      if (!is_control(before) && before != static_cast<unsigned char>(terminator)) continue;
    }
    if (std::memcmp(source + i, key.data(), key.size()) == 0) return i;
  }
  return length;
}

}  // namespace

std::size_t getlmstr(const char* source, std::size_t source_length, const char* key, char* value,
                     std::size_t value_max, char terminator) {
  if (value) value[0] = '\0';
  if (!source || !key || !value) return source_length;
  const bool position_test = terminator != 0 && terminator != '"';
  const std::string_view k(key);
  const std::size_t at = find_key(source, source_length, k, position_test, terminator);
  if (at >= source_length) return source_length;
  std::size_t i = at + k.size();
  std::size_t n = 0;
  while (i < source_length && n < value_max) {
    const unsigned char c = static_cast<unsigned char>(source[i]);
    if (is_control(c) || (terminator != 0 && c == static_cast<unsigned char>(terminator))) break;
    value[n++] = static_cast<char>(c);
    ++i;
  }
  value[n] = '\0';
  // The stop byte is not consumed: key "QVRK=" in "QVRK=2&FCITX=5" gives "2" and returns 6, the
  // index of the '&'.
  return i;
}

std::size_t getlmstr0(const char* source, std::size_t source_length, const char* key,
                      char* value) {
  if (value) value[0] = '\0';
  if (!source || !key || !value) return source_length;
  const std::string_view k(key);
  const std::size_t at = find_key(source, source_length, k, false, 0);
  if (at >= source_length) return source_length;
  std::size_t i = at + k.size();
  std::size_t n = 0;
  while (i < source_length && n < kGetlmstr0Max) {
    const unsigned char c = static_cast<unsigned char>(source[i]);
    // Unlike in getlmstr, a blank ends the value here too, since it lies below '!'.
    if (c == '&' || c < '!') break;
    value[n++] = static_cast<char>(c);
    ++i;
  }
  value[n] = '\0';
  return i;
}

std::string getlmstr_value(std::string_view source, std::string_view key, std::size_t value_max,
                           char terminator) {
  std::string k(key);
  // The extra byte holds the NUL when the value fills all of value_max.
  std::string value(value_max + 1, '\0');
  getlmstr(source.data(), source.size(), k.c_str(), value.data(), value_max, terminator);
  value.resize(std::strlen(value.c_str()));
  return value;
}

void setsyczsj(char* field, long number, int width) {
  if (!field || width <= 0) return;
  char digits[32];
  const int n = std::snprintf(digits, sizeof digits, "%ld", number);
  // With width 4, 57 becomes "57" and two blanks, and 12345 becomes "9999". No NUL is written, so
  // the field can sit inside a larger record.
  if (n < 0 || n > width) {
    std::memset(field, '9', static_cast<std::size_t>(width));
    return;
  }
  std::memset(field, ' ', static_cast<std::size_t>(width));
  std::memcpy(field, digits, static_cast<std::size_t>(n));
}
