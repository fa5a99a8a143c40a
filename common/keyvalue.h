// key=value fields of small configuration files and messages
// ("QVRK=2&FCITX=5&QVVER=2312").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Finds `key` in the first `source_length` bytes of `source` and copies the
// value after it (up to a control byte or `terminator`, at most `value_max`
// bytes) into `value`, which needs value_max + 1 bytes and is always
// terminated. The key counts only at the start, after a control byte or after
// `terminator`; that test is skipped for a terminator of 0 or '"'.
// Returns the index just after the value, or source_length when not found.
std::size_t getlmstr(const char* source, std::size_t source_length, const char* key,
                     char* value, std::size_t value_max, char terminator);

// The same search without the position test; the value ends at '&' or at the
// first byte below '!', at most 250 bytes. `value` needs 251 bytes.
std::size_t getlmstr0(const char* source, std::size_t source_length, const char* key,
                      char* value);
inline constexpr std::size_t kGetlmstr0Max = 250;

// Convenience form for callers that hold std::string text.
std::string getlmstr_value(std::string_view source, std::string_view key, std::size_t value_max,
                           char terminator);

// Writes `number` in decimal into `width` bytes, left-aligned and padded with
// blanks; a number with more digits than `width` gives `width` nines.
void setsyczsj(char* field, long number, int width);
