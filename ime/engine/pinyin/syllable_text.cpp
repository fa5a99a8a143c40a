/*
 * Parses the syllable table of a Pinyin region into an index and answers lookups from text to code
 * and from code to text. Each thread keeps one index, which index_of rebuilds when the region
 * pointer, the data load generation or the change counter differs from what it was built with.
 * Code that alters the table in place must therefore call note_pinyin_tables_changed afterwards,
 * or lookups keep giving the old lines. Returned string views point into the index and end with
 * its next rebuild.
 */
#include "ime/engine/pinyin/syllable_text.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/dataload.h"
#include "ime/engine/pinyin/pinyin_state.h"

namespace {

std::atomic<std::uint64_t> tables_generation{0};

struct Line {
  std::string text;
  std::uint16_t code;
};

// The first code byte goes into the low half; the lookups below unpack it in the same order. The
// unsigned casts keep bytes above 0x7F from spreading into the other half.
std::uint16_t code_key(const char code[2]) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(code[0]) |
                                    (static_cast<unsigned char>(code[1]) << 8));
}

struct Index {
  const char* region = nullptr;
  std::uint64_t loads = ~0ull;
  std::uint64_t writes = ~0ull;
  std::vector<Line> lines;
  std::unordered_map<std::string, int> first_by_text;
  std::unordered_map<std::uint16_t, std::vector<int>> lines_by_code;

  // A line is text, at least one space, then two code bytes: "ab xy" gives text "ab" and code
  // "xy". Lines of another shape are skipped and get no number.
  void build(const char* table) {
    lines.clear();
    first_by_text.clear();
    lines_by_code.clear();
    const auto* bytes = reinterpret_cast<const unsigned char*>(table);
    std::size_t i = 0;
    while (i < kSyllableTableBytes) {
      while (i < kSyllableTableBytes && bytes[i] < 0x20) ++i;
      const std::size_t start = i;
      while (i < kSyllableTableBytes && bytes[i] > 0x20) ++i;
      const std::size_t text_end = i;
      while (i < kSyllableTableBytes && bytes[i] == 0x20) ++i;
      const bool has_code = text_end > start && i > text_end && i + 1 < kSyllableTableBytes &&
                            bytes[i] >= 0x20 && bytes[i + 1] >= 0x20;
      if (has_code) {
        Line line{std::string(table + start, std::min(text_end - start, kSyllableTextMax)),
                  code_key(table + i)};
        const int number = static_cast<int>(lines.size());
        // emplace keeps the earlier entry, so a repeated text resolves to its first line.
        first_by_text.emplace(line.text, number);
        // Numbers are added in rising order; front, back and the backward walk in last_text_before
        // depend on that.
        lines_by_code[line.code].push_back(number);
        lines.push_back(std::move(line));
        i += 2;
      }
      while (i < kSyllableTableBytes && bytes[i] >= 0x20) ++i;
    }
  }
};

thread_local Index index_cache;

const Index& index_of(const char* region) {
  Index& index = index_cache;
  // Both counters are read before the build, so a change during it leaves an older number stored
  // and the next lookup builds again.
  const std::uint64_t loads = data_load_generation();
  const std::uint64_t writes = tables_generation.load();
  if (index.region != region || index.loads != loads || index.writes != writes) {
    index.build(syllable_text_table(region));
    index.region = region;
    index.loads = loads;
    index.writes = writes;
  }
  return index;
}

}  // namespace

void note_pinyin_tables_changed() { ++tables_generation; }

// Needs an exact match of the whole text; on failure code is left untouched.
bool syllable_code_of(const char* region, std::string_view letters, char code[2]) {
  if (!region || letters.empty()) return false;
  const Index& index = index_of(region);
  const auto it = index.first_by_text.find(std::string(letters));
  if (it == index.first_by_text.end()) return false;
  const std::uint16_t c = index.lines[static_cast<std::size_t>(it->second)].code;
  code[0] = static_cast<char>(c & 0xFF);
  code[1] = static_cast<char>(c >> 8);
  return true;
}

// f must not cause a rebuild of this thread's index, which would clear the lines being walked. The
// code it receives has no terminator and lasts only for the call.
void for_each_syllable_line(const char* region, const std::function<void(std::string_view, const char*)>& f) {
  if (!region) return;
  for (const Line& line : index_of(region).lines) {
    const char code[2] = {static_cast<char>(line.code & 0xFF), static_cast<char>(line.code >> 8)};
    f(line.text, code);
  }
}

std::string_view syllable_text_of(const char* region, const char code[2], bool first) {
  if (!region) return {};
  const Index& index = index_of(region);
  const auto it = index.lines_by_code.find(code_key(code));
  if (it == index.lines_by_code.end()) return {};
  const int line = first ? it->second.front() : it->second.back();
  return index.lines[static_cast<std::size_t>(line)].text;
}

// The number counts indexed lines, not bytes, and is meant as the bound for last_text_before on
// the same table.
int first_line_of(const char* region, const char code[2]) {
  if (!region) return -1;
  const Index& index = index_of(region);
  const auto it = index.lines_by_code.find(code_key(code));
  return it == index.lines_by_code.end() ? -1 : it->second.front();
}

std::string_view last_text_before(const char* region, const char code[2], int before) {
  if (!region) return {};
  const Index& index = index_of(region);
  const auto it = index.lines_by_code.find(code_key(code));
  if (it == index.lines_by_code.end()) return {};
  for (auto line = it->second.rbegin(); line != it->second.rend(); ++line) {
    if (before < 0 || *line < before) return index.lines[static_cast<std::size_t>(*line)].text;
  }
  return {};
}
