/*
 * Turns a Rime dictionary into rows in one pass over its lines. The header is scanned by a few
 * flags rather than a YAML parser, just to learn the column order. After the "..." line each row
 * is split at tabs and its fields are assigned by column name.
 */
#include "tools/source/rime_dict.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/source/provenance.h"

namespace {

// Keeps empty fields so that positions still match the columns: "a\t\t5" gives "a", "", "5".
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

std::string rime_path(const std::string& file_name) {
  return std::string(DIVOVAZEDU_RIME_DIR) + "/" + file_name;
}

std::vector<DictEntry> read_rime_dict(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  note_source(path);
  // The order used when the header lists no columns.
  std::vector<std::string> columns = {"text", "code", "weight"};
  std::vector<std::string> header_columns;
  bool in_header = false, in_columns = false, body = false;
  std::vector<DictEntry> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Until "..." is met every line counts as header, so a file without that line yields no rows.
    if (!body) {
      const std::string t = trim(line);
      if (t == "---") in_header = true;
      else if (t == "...") {
        body = true;
        if (!header_columns.empty()) columns = header_columns;
      } else if (in_header) {
        // Items count as columns only while this list is open; the first other non-empty line
        // closes it, which keeps the items of later lists out.
        if (t.rfind("columns:", 0) == 0) in_columns = true;
        else if (in_columns && t.rfind("- ", 0) == 0) header_columns.push_back(trim(t.substr(2)));
        else if (in_columns && !t.empty()) in_columns = false;
      }
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = split_tabs(line);
    DictEntry e;
    for (std::size_t i = 0; i < fields.size() && i < columns.size(); ++i) {
      const std::string& c = columns[i];
      if (c == "text") e.text = fields[i];
      else if (c == "code") e.code = fields[i];
      else if (c == "stem") e.stem = fields[i];
      else if (c == "weight" && !fields[i].empty()) {
        // strtol stops at the first character that is no digit: "12%" gives 12, and text without a
        // number gives 0 with has_weight still set.
        e.weight = std::strtol(fields[i].c_str(), nullptr, 10);
        e.has_weight = true;
      }
    }
    if (!e.text.empty()) rows.push_back(std::move(e));
  }
  return rows;
}
