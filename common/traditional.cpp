#include "common/traditional.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/debuglog.h"
#include "common/encoding.h"
#include "common/gbindex.h"

namespace {

std::uint16_t code_at(std::string_view text, std::size_t i) {
  return gb_code(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1]));
}

// Whether the character code is rule_char or its traditional form.
bool matches(std::uint16_t code, std::uint16_t rule_char, const unsigned char* code_table) {
  return code == rule_char || code == gbbig5(rule_char, code_table);
}

// The answer of the rules on one line (after its leading character) for
// the character at text[position]; 0 when none fits.
std::uint16_t apply_rules(std::string_view rest, const unsigned char* code_table, std::string_view text,
                          std::size_t position) {
  const bool has_before = position >= 2;
  const bool has_after = position + 3 < text.size();
  for (std::size_t k = 0; k < rest.size(); ++k) {
    // "X(T": X at k, '(' after it, T after that.
    if (has_before && k + 4 < rest.size() && rest[k + 2] == '(' &&
        matches(code_at(text, position - 2), code_at(rest, k), code_table))
      return code_at(rest, k + 3);
    // "T)Y": T before the ')' at k, Y after it.
    if (has_after && rest[k] == ')' && k > 3 && k + 2 < rest.size() &&
        matches(code_at(text, position + 2), code_at(rest, k + 1), code_table))
      return code_at(rest, k - 2);
  }
  return 0;
}

}  // namespace

std::uint16_t gbbig5(std::uint16_t code, const unsigned char* code_table) {
  const int index = gb2312_index(gb_lead(code), gb_trail(code));
  if (!code_table || index < 0) return code;
  const unsigned char lead = code_table[2 * index];
  const unsigned char trail = code_table[2 * index + 1];
  // An entry the table leaves empty keeps the character rather than cutting the text.
  return lead != 0 && trail != 0 ? gb_code(lead, trail) : code;
}

std::uint16_t jttoft(const unsigned char* code_table, std::string_view text, std::size_t position,
                     const char* rules) {
  if (!rules || position + 1 >= text.size()) return 0;
  const std::string_view all(rules, strnlen(rules, kMaxRulesText));
  for (std::size_t start = 0; start < all.size();) {
    std::size_t stop = all.find('\n', start);
    if (stop == std::string_view::npos) stop = all.size();
    std::string_view line = all.substr(start, stop - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() >= 2 && line[0] == text[position] && line[1] == text[position + 1])
      return apply_rules(line.substr(2), code_table, text, position);
    start = stop + 1;
  }
  return 0;
}

char* lmrbig55(char* text, std::size_t size, const unsigned char* code_table, const char* rules) {
  if (!text || size == 0) return text;
  std::size_t length = strnlen(text, size);
  if (length == size) {
    log_error("traditional conversion: text without terminator, cut");
    length = cut_on_char_boundary(std::string_view(text, length), size - 1);
    text[length] = '\0';
  }
  const std::string_view whole(text, length);
  const bool ascii =
      std::all_of(whole.begin(), whole.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii && isutf8(text, length) == length) length = lmu8togb(text, size);

  const std::string_view source(text, length);
  std::string out;
  for (std::size_t i = 0; i < source.size() && i < kTraditionalTextMax;) {
    const std::size_t n = gb_char_len(source, i);
    if (n == 2) {
      std::uint16_t traditional = jttoft(code_table, source, i, rules);
      if (traditional == 0) traditional = gbbig5(code_at(source, i), code_table);
      out += static_cast<char>(gb_lead(traditional));
      out += static_cast<char>(gb_trail(traditional));
    } else {
      out.append(source.substr(i, n));  // ASCII, stray bytes and references stay whole
    }
    i += n;
  }
  // The output is never longer than the source, which fits the buffer.
  std::memcpy(text, out.data(), out.size());
  text[out.size()] = '\0';
  return text;
}
