// gen_pinyin_lm --out <folder>: the Pinyin sentence model "pyjzmx.dat" (layout
// in ime/engine/pinyin/sentence_model_format.h): every word the composed
// sentence may use, filed under the syllable codes of its reading, with a
// cost from how often the word occurs in essay.txt.
//
// Words and readings: the Rime Pinyin rows (their own reading, so 重庆 reads
// chong qing and 重要 zhong yao), the essay words whose characters each have
// one reading that clearly dominates, and every GB2312 character under each
// of its readings. The codes come from the syllable table "pyqspmb.txt" the
// engine parses with, read back from the output folder.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "ime/engine/pinyin/sentence_model_format.h"
#include "tools/pinyin_dict/essay_usage.h"
#include "tools/pinyin_dict/syllable_tables.h"
#include "tools/source/output.h"
#include "tools/source/pinyin_source.h"

namespace {

using namespace pinyin_dict;
namespace fmt = sentence_model_format;

// Readings per code string kept: the decoder takes the cheapest, the user's
// own words and the sentence memory may prefer a later one.
constexpr std::size_t kWordsPerReading = 6;
// A character reading shared by several readings of one character gets at
// least this share of the character's count.
constexpr double kMinReadingShare = 0.02;
// An essay word outside the Rime rows is read from its characters' readings
// only when each character's first reading holds this share of its use.
constexpr double kClearReadingShare = 0.9;
// Added to every count, so that a word never seen in the essay still has a
// finite cost (about that of a word seen once).
constexpr double kCountFloor = 0.5;

struct Word {
  std::string codes;  // 2 bytes a syllable
  std::string gb;
  double count = 0;
};

std::string codes_of_reading(const SyllableTable& table, const std::string& reading) {
  std::string codes;
  std::size_t pos = 0;
  while (pos < reading.size()) {
    std::size_t end = reading.find(' ', pos);
    if (end == std::string::npos) end = reading.size();
    if (end > pos) {
      const SyllableCode code = code_of_spelling(table, reading.substr(pos, end - pos));
      if (code.size() != 2) return {};
      codes += normalized_code(code);
    }
    pos = end + 1;
  }
  return codes;
}

std::vector<GbChar> gb_chars_of(const std::string& gb) {
  std::vector<GbChar> out;
  for (std::size_t i = 0; i + 1 < gb.size(); i += 2)
    out.push_back(make_gb(static_cast<unsigned char>(gb[i]), static_cast<unsigned char>(gb[i + 1])));
  return out;
}

class WordTable {
 public:
  void add(const std::string& codes, const std::string& gb, double count) {
    if (codes.empty() || codes.size() != gb.size() || codes.size() / 2 > fmt::kMaxSyllables) return;
    Word& w = words_[{codes, gb}];
    w.codes = codes;
    w.gb = gb;
    w.count = std::max(w.count, count);
  }
  bool has(const std::string& codes, const std::string& gb) const { return words_.count({codes, gb}) != 0; }
  const std::map<std::pair<std::string, std::string>, Word>& all() const { return words_; }

 private:
  std::map<std::pair<std::string, std::string>, Word> words_;
};

void add_characters(WordTable& table, const SyllableTable& syllables, const PinyinSource& source,
                    const EssayUsage& essay) {
  for (const auto& [c, readings] : source.readings) {
    if (!is_gb2312_hanzi(c) || readings.empty()) continue;
    std::string gb;
    gb += static_cast<char>(gb_lead_of(c));
    gb += static_cast<char>(gb_trail_of(c));
    // The character standing alone as a word, shared out over its readings
    // by how much each is used.
    const double alone = static_cast<double>(essay.word_count(gb));
    double total = 0;
    for (const CharReading& r : readings) total += static_cast<double>(std::max(r.usage, 1L));
    for (const CharReading& r : readings) {
      const std::string codes = codes_of_reading(syllables, r.reading);
      if (codes.size() != 2) continue;
      const double share = std::max(kMinReadingShare, static_cast<double>(std::max(r.usage, 1L)) / total);
      table.add(codes, gb, alone * share);
    }
  }
}

void add_rime_phrases(WordTable& table, const SyllableTable& syllables, const PinyinSource& source,
                      const EssayUsage& essay) {
  for (const DictEntry& row : source.phrases) {
    const std::string gb = gb2312_hanzi_text(row.text);
    if (gb.size() < 4) continue;
    const std::string codes = codes_of_reading(syllables, row.code);
    table.add(codes, gb, static_cast<double>(essay.word_count(gb)));
  }
}

// The clear reading of an essay word, or empty.
std::string clear_reading(const SyllableTable& syllables, const PinyinSource& source, const std::string& gb) {
  std::string codes;
  for (GbChar c : gb_chars_of(gb)) {
    const auto it = source.readings.find(c);
    if (it == source.readings.end() || it->second.empty()) return {};
    double total = 0;
    for (const CharReading& r : it->second) total += static_cast<double>(std::max(r.usage, 1L));
    const CharReading& first = it->second.front();
    if (static_cast<double>(std::max(first.usage, 1L)) < kClearReadingShare * total) return {};
    const std::string code = codes_of_reading(syllables, first.reading);
    if (code.size() != 2) return {};
    codes += code;
  }
  return codes;
}

void add_essay_words(WordTable& table, const SyllableTable& syllables, const PinyinSource& source,
                     const EssayUsage& essay) {
  // Sorted, so the output does not depend on the hash order.
  std::vector<std::pair<std::string, long>> words(essay.words.begin(), essay.words.end());
  std::sort(words.begin(), words.end());
  for (const auto& [gb, count] : words) {
    if (gb.size() < 4 || gb.size() / 2 > fmt::kMaxSyllables) continue;
    const std::string codes = clear_reading(syllables, source, gb);
    if (!codes.empty()) table.add(codes, gb, static_cast<double>(count));
  }
}

std::string build(const WordTable& table, std::size_t& entries_out) {
  double total = 0;
  for (const auto& [key, w] : table.all()) total += w.count + kCountFloor;
  struct Entry {
    std::string codes;
    std::string gb;
    unsigned cost;
  };
  std::vector<Entry> entries;
  for (const auto& [key, w] : table.all()) {
    const double cost = 100.0 * -std::log((w.count + kCountFloor) / total);
    entries.push_back({w.codes, w.gb, static_cast<unsigned>(std::clamp(std::lround(cost), 0L, 65535L))});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::make_tuple(a.codes, a.cost, a.gb) < std::make_tuple(b.codes, b.cost, b.gb);
  });
  std::vector<Entry> kept;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::size_t same = 0;
    while (same < kept.size() && kept[kept.size() - 1 - same].codes == entries[i].codes) ++same;
    if (same < kWordsPerReading) kept.push_back(std::move(entries[i]));
  }
  std::string text;
  std::string array;
  for (const Entry& e : kept) {
    put_u32(array, text.size());
    array += static_cast<char>(e.codes.size() / 2);
    array += '\0';
    put_u16(array, e.cost);
    text += e.codes;
    text += e.gb;
  }
  std::string out(fmt::kMagic, fmt::kMagic + 4);
  put_u32(out, fmt::kVersion);
  put_u32(out, kept.size());
  put_u32(out, fmt::kHeaderSize);
  put_u32(out, fmt::kHeaderSize + array.size());
  put_u32(out, text.size());
  std::uint32_t sum = 0;
  for (unsigned char b : array) sum += b;
  for (unsigned char b : text) sum += b;
  put_u32(out, sum);
  put_u32(out, 0);
  out += array;
  out += text;
  entries_out = kept.size();
  return out;
}

void generate(const OutputDir& out) {
  const SyllableTable syllables = parse_syllable_table(out.read("pyqspmb.txt"));
  if (syllables.lines.empty()) throw std::runtime_error("pyqspmb.txt holds no syllable");
  const PinyinSource& source = load_pinyin_source();
  const EssayUsage& essay = load_essay_usage();
  WordTable table;
  add_characters(table, syllables, source, essay);
  add_rime_phrases(table, syllables, source, essay);
  add_essay_words(table, syllables, source, essay);
  std::size_t entries = 0;
  const std::string image = build(table, entries);
  out.write(fmt::kFileName, image);
  std::printf("%s: %zu bytes, %zu words\n", fmt::kFileName, image.size(), entries);
}

}  // namespace

int main(int argc, char** argv) { return run_generator("gen_pinyin_lm", argc, argv, &generate); }
