// gen_pinyin_dict --out <folder>: the Pinyin phrase dictionary and its
// companions: "lumopyck.zvd"/".dat", the professional phrase files
// "lumoq<L>cz.zvd", the frequent characters "lmcydhz.zvd", the syllable table
// of recent characters "cyoutdhz.zvd" and the code lines "pygfhzb.txt".
//
// It reads the syllable table "pyqspmb.txt" and the reading table
// "lumopymb.ov1" from the output folder, so that every phrase is filed and
// checked with exactly the codes the engine will match.
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "common/scrambler.h"
#include "tools/pinyin_dict/character_tables.h"
#include "tools/pinyin_dict/dictionary_selection.h"
#include "tools/pinyin_dict/extended_phrases.h"
#include "tools/pinyin_dict/standard_characters.h"
#include "tools/pinyin_dict/symbol_names.h"
#include "tools/source/output.h"
#include "tools/source/wubi_source.h"

namespace {

using namespace pinyin_dict;

std::string scrambled_with_0(std::string bytes) {
  lmfilejm0(bytes.data(), bytes.size());
  return bytes;
}

std::string scrambled_with_1(std::string bytes) {
  lmfilejm1(bytes.data(), bytes.size());
  return bytes;
}

PinyinTables read_tables(const OutputDir& out) {
  PinyinTables tables;
  tables.syllables = parse_syllable_table(out.read("pyqspmb.txt"));
  tables.readings = out.read("lumopymb.ov1");
  if (tables.syllables.lines.empty()) throw std::runtime_error("pyqspmb.txt holds no syllable");
  return tables;
}

void write_dictionary(const OutputDir& out, const MainDictionary& dict) {
  const std::string image = scrambled_with_0(build_dictionary(dict.blocks));
  out.write("lumopyck.zvd", image);
  out.write("lumopyck.dat", image);
  std::printf("lumopyck.zvd: %zu bytes, %zu phrases (%zu Rime phrases, %zu long phrases, %zu Rime rows "
              "not readable by the tables), %zu entries\n",
              image.size(), dict.texts.size(), dict.rime_phrases, dict.long_phrases, dict.rime_skipped,
              dict.entries);
}

void write_extended(const OutputDir& out, const ExtendedLists& lists) {
  std::size_t entries = 0, dropped = 0, largest = 0;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (!has_extended_file(letter)) continue;
    static const std::array<std::vector<std::string>, 26> kNone{};
    const auto it = lists.files.find(letter);
    const ExtendedFile file = build_extended_file(letter, it == lists.files.end() ? kNone : it->second);
    out.write(extended_file_name(letter), file.bytes);
    entries += file.phrases;
    dropped += file.dropped;
    largest = std::max(largest, file.bytes.size());
  }
  std::printf("lumoq?cz.zvd: %zu phrases in %zu entries, %zu left out, largest file %zu bytes\n", lists.words,
              entries, dropped, largest);
}

void write_character_tables(const OutputDir& out, const PinyinTables& tables, const PinyinSource& source,
                            const EssayUsage& essay) {
  out.write("lmcydhz.zvd", scrambled_with_1(build_frequent_chars(chars_by_use(tables, source, essay))));
  std::vector<SyllableRecent> records = select_syllable_recent(tables, source, essay);
  if (records.size() != kSyllableRecords)
    throw std::runtime_error("pyqspmb.txt holds " + std::to_string(records.size()) + " syllables, not 412");
  out.write("cyoutdhz.zvd", scrambled_with_1(build_syllable_recent(records)));
}

// Symbol names, then the standard characters; no line may take a four-key
// code that one Wubi character or phrase owns alone (Wubi mode searches this
// table too and would no longer commit that code at once).
void write_code_lines(const OutputDir& out) {
  const std::vector<std::string> wubi_unique = unique_four_key_codes(load_wubi_source());
  const auto taken_by_wubi = [&](const std::string& code) {
    return std::binary_search(wubi_unique.begin(), wubi_unique.end(), code);
  };
  std::vector<CodeLine> lines;
  std::size_t left_out = 0;
  for (const SymbolName& s : kSymbolNames) {
    const auto gb = utf8_to_gbk_strict(s.utf8);
    if (!gb || !usable_code(s.code)) throw std::logic_error(std::string("bad symbol name ") + s.code);
    if (taken_by_wubi(s.code)) ++left_out;
    else lines.push_back({s.code, *gb});
  }
  for (CodeLine& l : standard_character_lines()) {
    if (taken_by_wubi(l.code)) ++left_out;
    else lines.push_back(std::move(l));
  }
  const std::string text = format_code_lines(lines);
  out.write("pygfhzb.txt", text);
  std::printf("pygfhzb.txt: %zu bytes, %zu lines, %zu left out for Wubi codes\n", text.size(), lines.size(),
              left_out);
}

void generate(const OutputDir& out) {
  const PinyinTables tables = read_tables(out);
  const PinyinSource& source = load_pinyin_source();
  const EssayUsage& essay = load_essay_usage();
  const MainDictionary dict = select_main_dictionary(tables, source, essay);
  write_dictionary(out, dict);
  write_extended(out, select_extended(tables, essay, dict.texts));
  write_character_tables(out, tables, source, essay);
  write_code_lines(out);
}

}  // namespace

int main(int argc, char** argv) { return run_generator("gen_pinyin_dict", argc, argv, &generate); }
