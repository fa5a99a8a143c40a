// Text forms of the Wubi text files: GB bytes of characters, references of
// characters outside GBK, one-letter list lines, dictionary entries and
// code lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wubi {

// The two GB bytes of a character held with its lead byte in the low half.
inline std::string gb_bytes(std::uint16_t gb) {
  return std::string{static_cast<char>(gb & 0xFF), static_cast<char>(gb >> 8)};
}

// A character outside GBK in GB text: "&#%d;" per UTF-16 code unit, a
// character beyond the BMP as its two surrogates.
inline std::string gb_reference(std::uint32_t cp) {
  if (cp < 0x10000) return "&#" + std::to_string(cp) + ";";
  const std::uint32_t v = cp - 0x10000;
  return "&#" + std::to_string(0xD800 + (v >> 10)) + ";&#" + std::to_string(0xDC00 + (v & 0x3FF)) + ";";
}

inline constexpr std::string_view kLineEnd = "\r\n";

// A line of the one-letter list: the letter, then its characters.
inline std::string one_letter_line(char letter, const std::vector<std::uint16_t>& chars) {
  std::string line(1, letter);
  for (std::uint16_t c : chars) line += gb_bytes(c);
  line += kLineEnd;
  return line;
}

// An entry of the phrase dictionary: the GB phrase, ";" and a blank.
inline std::string dictionary_entry(std::string_view gb_phrase) { return std::string(gb_phrase) + "; "; }

// A line of a code table searched with the user-defined codes.
inline std::string code_line(std::string_view code, std::string_view gb_text) {
  return std::string(code) + " " + std::string(gb_text) + std::string(kLineEnd);
}

}  // namespace wubi
