// What the digit input shares: the typed keys it reads and the one way its
// candidates enter the candidate buffer.
#pragma once

#include <cstddef>
#include <string_view>

namespace digits {

// Appends "0" + text + blank to the candidate buffer; false when the
// buffer refused it.
bool add_digit_candidate(std::string_view gb_text);

// The typed keys of lumo, at most kDigitKeysMax of them.
std::string_view typed_keys();

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Number of leading digit keys.
std::size_t leading_digits(std::string_view keys);

}  // namespace digits
