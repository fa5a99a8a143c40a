/*
 * Reads, checks, edits and stores a keyboard layout kept as text: a header ending in a run of '*',
 * then lines whose first byte is a final's id and whose second is its key. Lookups walk the lines
 * and translate ids through the finals table. An edit runs from the entry text through key_lines
 * to replace_key_lines; Wspjpwj writes the result and loads it again.
 */
#include "datamgr/layout_editor/layout_text.h"

#include <cctype>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"

namespace datamgr {

namespace {

// Any control byte ends a line, NUL and tab included. The cast keeps UTF-8 bytes from turning
// negative where char is signed and passing as line ends.
bool line_end(char c) { return static_cast<unsigned char>(c) < 0x20; }

// Where the lines start: behind the first run of '*' and the line ends that
// follow it; the layout's size when it has no '*' (header only).
std::size_t header_end(std::string_view layout) {
  std::size_t at = layout.find('*');
  if (at == std::string_view::npos) return layout.size();
  while (at < layout.size() && layout[at] == '*') ++at;
  while (at < layout.size() && line_end(layout[at])) ++at;
  return at;
}

// Calls visit(line, with_end) for every line after the header; with_end
// includes the line-end bytes that follow it.
template <typename Visit>
void for_each_line(std::string_view layout, Visit visit) {
  std::size_t at = header_end(layout);
  // Here `at` is never on a line end, since header_end and the step below skip them; so no visited
  // line is empty and each pass moves on.
  while (at < layout.size()) {
    std::size_t end = at;
    while (end < layout.size() && !line_end(layout[end])) ++end;
    std::size_t next = end;
    while (next < layout.size() && line_end(layout[next])) ++next;
    visit(layout.substr(at, end - at), layout.substr(at, next - at));
    at = next;
  }
}

struct Final {
  char id;
  std::string_view spelling;
};

std::vector<Final> finals() {
  std::vector<Final> out;
  const std::string_view table = kFinalsTable;
  std::size_t at = 0;
  // An entry is '&', one id byte and the spelling up to the next '&': "&xong" would give id 'x'
  // and spelling "ong".
  while (at + 1 < table.size() && table[at] == '&') {
    std::size_t end = table.find('&', at + 1);
    if (end == std::string_view::npos) end = table.size();
    out.push_back({table[at + 1], table.substr(at + 2, end - at - 2)});
    at = end;
  }
  return out;
}

std::string upper_key(char key) {
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key))));
}

}  // namespace

std::vector<char> getkeyym(std::string_view layout, char key) {
  std::vector<char> ids;
  for_each_line(layout, [&](std::string_view line, std::string_view) {
    if (line.size() >= 2 && line[1] == key) ids.push_back(line[0]);
  });
  return ids;
}

std::string getkeyym1(char id) {
  for (const Final& f : finals())
    if (f.id == id) return std::string(f.spelling);
  return {};
}

char getkeyym2(std::string_view text) {
  if (text.empty() || text.size() > 4) return 0;
  for (const Final& f : finals())
    if (f.spelling == text) return f.id;
  return 0;
}

int getkeyym4(std::string_view layout, char id) {
  int count = 0;
  for_each_line(layout, [&](std::string_view line, std::string_view) {
    if (line.size() >= 2 && line[0] == id) ++count;
  });
  // The optional final may be missing: its count of 0 becomes 1, which getkeyym3 accepts, while 2
  // stays 2 and still counts as repeated.
  return count == 0 && id == kOptionalFinal ? 1 : count;
}

LayoutCheck getkeyym3(std::string_view layout) {
  for (const Final& f : finals()) {
    const int count = getkeyym4(layout, f.id);
    if (count != 1) return {count, std::string(f.spelling)};
  }
  return {};
}

LayoutCheck repeated_final(std::string_view layout) {
  for (const Final& f : finals()) {
    const int count = getkeyym4(layout, f.id);
    if (count > 1) return {count, std::string(f.spelling)};
  }
  return {};
}

std::string layout_check_message(const LayoutCheck& check) {
  if (check.count == 1) return {};
  return std::string("韵母“") + check.spelling + (check.count == 0 ? "”没有设置！ " : "”重复设置！ ");
}

// Tokens count from 0, and a run of commas and spaces is one separator: in "ang, ai" token 1 is
// "ai". With too few tokens the result is empty.
std::string getxgym0(std::string_view text, int n) {
  std::size_t at = 0;
  for (int token = 0;; ++token) {
    while (at < text.size() && (text[at] == ',' || text[at] == ' ')) ++at;
    if (at >= text.size()) return {};
    std::size_t end = at;
    while (end < text.size() && text[end] != ',' && text[end] != ' ') ++end;
    if (token == n) return std::string(text.substr(at, end - at));
    at = end;
  }
}

std::string key_lines(std::string_view entry, char key) {
  std::string lines;
  // Tokens after the second are ignored and unknown ones drop out, so an empty entry clears the
  // key. A final typed twice gives two lines, which repeated_final counts as 2.
  for (int n = 0; n < 2; ++n) {
    const char id = getkeyym2(getxgym0(entry, n));
    if (id != 0) lines += std::string{id, key, '\r', '\n'};
  }
  return lines;
}

std::string replace_key_lines(std::string_view layout, char key, std::string_view new_lines) {
  std::string out(layout.substr(0, header_end(layout)));
  for_each_line(layout, [&](std::string_view line, std::string_view with_end) {
    if (!(line.size() >= 2 && line[1] == key)) out += with_end;
  });
  while (!out.empty() && line_end(out.back())) out.pop_back();
  out += "\r\n";
  out += new_lines;
  return out;
}

std::string loadspjp() {
  char buffer[kLayoutMaxBytes];
  std::size_t got = lmreadwj(kLayoutFile, buffer, sizeof buffer, kDataOnly);
  if (got == 0) got = lmreadwj(kLayoutKeyFile, buffer, sizeof buffer, kInstallOnly);
  std::string layout(buffer, got);
  const std::size_t nul = layout.find('\0');
  // line_end takes NUL for a line end, so without this cut the bytes behind it would be read as
  // further lines.
  if (nul != std::string::npos) layout.resize(nul);
  return layout;
}

std::string Wspjpwj(std::string_view layout, char key, std::string_view new_lines, bool* written) {
  const std::string result = replace_key_lines(layout, key, new_lines);
  bool ok = lmwsjwj(kLayoutFile, result.data(), result.size());
  // The call stands before `&& ok`, so the second file is written even when the first write
  // failed.
  ok = lmwsjwj(kLayoutKeyFile, result.data(), result.size()) && ok;
  if (!ok) log_error("data manager: cannot write the double-Pinyin layout");
  if (written) *written = ok;
  return loadspjp();
}

std::string key_label(std::string_view layout, char key) {
  std::string label = upper_key(key) + "   \r\n";
  const std::vector<char> ids = getkeyym(layout, key);
  // The second final ends the label: a line end after it would add an empty
  // fourth line, and the key would grow taller than its row.
  if (!ids.empty()) label += getkeyym1(ids[0]) + "\r\n";
  if (ids.size() >= 2) label += getkeyym1(ids[1]);
  return label;
}

std::string key_entry_text(std::string_view layout, char key) {
  const std::vector<char> ids = getkeyym(layout, key);
  std::string text;
  // The comma is a separator for getxgym0, so key_lines can split this text into the same finals
  // again.
  for (std::size_t i = 0; i < ids.size() && i < 2; ++i) text += (i ? "," : "") + getkeyym1(ids[i]);
  return text;
}

}  // namespace datamgr
