#include "tools/notices/copyright_file.h"

#include <cctype>
#include <regex>
#include <sstream>

namespace notices {

namespace {

std::string trimmed(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// '*' and '?' over the whole of `text`.
bool glob(const char* pattern, const char* text) {
  if (*pattern == '\0') return *text == '\0';
  // A star first stands for nothing, then takes one character and stays in the pattern: "lm*.xz"
  // on "lm_a.xz" takes "_" and "a" before ".xz" fits.
  if (*pattern == '*') return glob(pattern + 1, text) || (*text != '\0' && glob(pattern, text + 1));
  if (*text == '\0') return false;
  return (*pattern == '?' || *pattern == *text) && glob(pattern + 1, text + 1);
}

}  // namespace

std::string CopyrightParagraph::field(const std::string& name) const {
  const auto it = fields.find(name);
  return it == fields.end() ? std::string() : it->second;
}

CopyrightFile parse_copyright(const std::string& text) {
  CopyrightFile file;
  file.text = text;
  // Tested at the very first byte, so even a blank line before "Format:" makes the file free text.
  file.machine_readable = text.rfind("Format:", 0) == 0;
  if (!file.machine_readable) return file;
  std::istringstream in(text);
  std::string line, current;
  CopyrightParagraph paragraph;
  // Runs of blank lines add no empty paragraphs. Clearing `current` keeps a later continuation
  // line from joining a field of the closed paragraph.
  const auto close = [&] {
    if (!paragraph.fields.empty()) file.paragraphs.push_back(std::move(paragraph));
    paragraph = CopyrightParagraph();
    current.clear();
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (trimmed(line).empty()) {
      close();
    } else if (line[0] == ' ' || line[0] == '\t') {
      if (current.empty()) continue;  // a stray continuation line
      // Lists (files, copyright holders) are aligned freely; text keeps
      // its own indentation after the one blank that marks it.
      std::string more = current == "Files" || current == "Copyright" ? trimmed(line) : line.substr(1);
      if (trimmed(more) == ".") more.clear();
      std::string& value = paragraph.fields[current];
      // An empty first line adds no newline: "Files:" followed by " a" and " b" gives "a\nb".
      value += value.empty() ? more : "\n" + more;
    } else {
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      current = line.substr(0, colon);
      // A field repeated within a paragraph replaces the earlier value.
      paragraph.fields[current] = trimmed(line.substr(colon + 1));
    }
  }
  // The last paragraph may end with the text, with no blank line to close it.
  close();
  return file;
}

bool pattern_matches(const std::string& pattern, const std::string& path) {
  if (glob(pattern.c_str(), path.c_str())) return true;
  for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
    if (glob(pattern.c_str(), path.c_str() + slash + 1)) return true;
  return false;
}

const CopyrightParagraph* paragraph_covering(const CopyrightFile& file, const std::string& path) {
  const CopyrightParagraph* found = nullptr;
  for (const CopyrightParagraph& p : file.paragraphs) {
    std::istringstream patterns(p.field("Files"));
    std::string pattern;
    // No early exit, since a later match must win. The result points into `file.paragraphs` and
    // lasts only as long as they do.
    while (patterns >> pattern)
      if (pattern_matches(pattern, path)) found = &p;
  }
  return found;
}

std::vector<std::string> licence_names(const std::string& license_field) {
  std::vector<std::string> names;
  const std::string line = first_line(license_field);
  // The words need blanks on both sides, so a name that merely contains "or" stays whole.
  static const std::regex separator(R"(\s+(?:and|or)\s+|\s*,\s*)");
  for (std::sregex_token_iterator it(line.begin(), line.end(), separator, -1), end; it != end; ++it) {
    const std::string name = trimmed(*it);
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

std::string first_line(const std::string& value) { return trimmed(value.substr(0, value.find('\n'))); }

std::string later_lines(const std::string& value) {
  const std::size_t newline = value.find('\n');
  return newline == std::string::npos ? std::string() : value.substr(newline + 1);
}

std::string standalone_licence_text(const CopyrightFile& file, const std::string& name) {
  // The absence of Files marks a standalone paragraph; the first with exactly this name wins.
  for (const CopyrightParagraph& p : file.paragraphs)
    if (p.fields.count("Files") == 0 && p.fields.count("License") != 0 && first_line(p.field("License")) == name)
      return later_lines(p.field("License"));
  return {};
}

std::vector<std::string> copyright_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  // "Copyrigh ©": a copyright file may misspell the word, not the sign.
  static const std::regex statement(R"((copyright|\(c\)|©)[^\n]*\d{4})", std::regex::icase);
  while (std::getline(in, line))
    if (std::regex_search(line, statement)) lines.push_back(trimmed(line));
  return lines;
}

}  // namespace notices
