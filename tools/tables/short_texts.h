// "lumodwdw.txt": short texts typed by a code in the numbers-and-short-texts
// state and shown on the soft keyboard's short-text page. GB text of
// records: a code, CR LF, the text, then a run of 13 '$' and CR LF.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ShortText {
  std::string code;  // 2..4 of 'a'..'z', '0'..'9'
  std::string text;  // GB text, 20..2000 bytes
};

inline constexpr std::string_view kShortTextSeparator = "$$$$$$$$$$$$$\r\n";
inline constexpr std::size_t kShortTextMin = 20;
inline constexpr std::size_t kShortTextMax = 2000;

// Why a record cannot be shipped, or "" when it is sound. The editor of the
// data manager takes the same limits.
inline std::string short_text_problem(const ShortText& r) {
  if (r.code.size() < 2 || r.code.size() > 4) return "code " + r.code + " is not 2..4 characters";
  for (char c : r.code)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return "code " + r.code + " has a bad character";
  if (r.text.size() < kShortTextMin || r.text.size() > kShortTextMax)
    return "text of " + r.code + " is " + std::to_string(r.text.size()) + " bytes";
  // A '$' would end the text; a leading control byte would be skipped.
  if (r.text.find('$') != std::string::npos) return "text of " + r.code + " holds '$'";
  if (static_cast<unsigned char>(r.text[0]) < 0x20) return "text of " + r.code + " starts with a control byte";
  return {};
}

// The table starts with a separator run: the readers look for records only
// after one. It has no "##" end mark, so records that the data manager's
// editor appends later are still found; the table then ends with the file.
inline std::string pack_short_texts(const std::vector<ShortText>& records) {
  std::string out(kShortTextSeparator);
  for (const ShortText& r : records) {
    out += r.code;
    out += "\r\n";
    out += r.text;
    out += kShortTextSeparator;
  }
  return out;
}

// The records as the readers find them: after each run of '$' and the
// control bytes that follow it, a code up to its first byte of 13 or below,
// control bytes, then the text up to the next '$'; two '#' right after the
// run end the table.
inline std::vector<ShortText> parse_short_texts(std::string_view table) {
  std::vector<ShortText> out;
  std::size_t i = table.find('$');
  while (i != std::string_view::npos) {
    while (i < table.size() && table[i] == '$') ++i;
    while (i < table.size() && static_cast<unsigned char>(table[i]) < 0x20) ++i;
    if (i >= table.size() || table.substr(i, 2) == "##") break;
    const std::size_t code_start = i;
    while (i < table.size() && static_cast<unsigned char>(table[i]) > 13 && table[i] != '$') ++i;
    ShortText r;
    r.code = std::string(table.substr(code_start, i - code_start));
    while (i < table.size() && static_cast<unsigned char>(table[i]) < 0x20) ++i;
    const std::size_t end = std::min(table.find('$', i), table.size());
    r.text = std::string(table.substr(i, end - i));
    out.push_back(std::move(r));
    i = table.find('$', end);
  }
  return out;
}

// The text that typing `code` finds, as the short-text lookup does.
inline std::optional<std::string> find_short_text(std::string_view table, std::string_view code) {
  for (const ShortText& r : parse_short_texts(table))
    if (r.code == code) return r.text;
  return std::nullopt;
}
