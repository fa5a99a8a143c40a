// gen_pinyin_tables --out <folder>: the Pinyin reading table, the syllable
// and key tables, the double-Pinyin layouts and the one-letter list.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/pinyin_tables/double_pinyin.h"
#include "tools/pinyin_tables/syllables.h"
#include "tools/pinyin_tables/table_formats.h"
#include "tools/source/gbk_map.h"
#include "tools/source/output.h"
#include "tools/source/pinyin_source.h"

namespace {

using namespace pinyin_tables;

using CodesByChar = std::map<GbChar, std::vector<std::string>>;

// The codes of each character's two most used readings that the syllable
// table has; a character whose readings it lacks altogether gets the
// no-reading mark, so that it never matches.
CodesByChar choose_readings(const PinyinSource& source) {
  CodesByChar codes;
  for (const auto& [gb, readings] : source.readings) {
    std::vector<std::string>& list = codes[gb];
    for (const CharReading& r : readings) {
      const std::string code = syllable_code(table_spelling(r.reading));
      if (code.empty() || std::find(list.begin(), list.end(), code) != list.end()) continue;
      list.push_back(code);
      if (list.size() == 2) break;
    }
    if (list.empty()) list.push_back(kNoReadingCode);
  }
  return codes;
}

std::map<std::string, long> syllable_usage(const PinyinSource& source) {
  std::map<std::string, long> usage;
  for (const auto& [gb, readings] : source.readings)
    for (const CharReading& r : readings) usage[table_spelling(r.reading)] += r.usage;
  return usage;
}

// GB text order: lead byte, then trail byte.
unsigned gb_order(GbChar c) { return (gb_lead_of(c) << 8) | gb_trail_of(c); }

// The letter a character is listed under for a single typed letter: the
// initial code of its first reading (so 'i', 'u', 'v' hold ch, sh, zh), or
// for a syllable without initial the first letter of its spelling.
char list_letter(const std::string& code) {
  if (code[0] != kZeroInitial) return code[0];
  return syllable_text(code).front();
}

std::map<char, std::vector<GbChar>> letter_lists(const PinyinSource& source, const CodesByChar& codes) {
  std::map<char, std::vector<GbChar>> letters;
  for (const auto& [gb, list] : codes) {
    if (!is_gb2312_hanzi(gb) || list.front() == kNoReadingCode) continue;
    letters[list_letter(list.front())].push_back(gb);
  }
  const auto weight = [&](GbChar c) {
    const auto it = source.char_weight.find(c);
    return it == source.char_weight.end() ? 0L : it->second;
  };
  for (auto& [letter, chars] : letters)
    std::sort(chars.begin(), chars.end(), [&](GbChar a, GbChar b) {
      if (weight(a) != weight(b)) return weight(a) > weight(b);
      return gb_order(a) < gb_order(b);
    });
  // The 'a' list opens with the interjection, as users of the letter expect.
  if (const auto a = gb_char_of("啊")) {
    std::vector<GbChar>& list = letters['a'];
    list.erase(std::remove(list.begin(), list.end(), *a), list.end());
    list.insert(list.begin(), *a);
  }
  return letters;
}

void generate(const OutputDir& out) {
  const PinyinSource& source = load_pinyin_source();
  const CodesByChar codes = choose_readings(source);

  out.write("lumopymb.ov1", reading_table(codes));
  out.write("pyqspmb.txt", syllable_table_text());
  out.write("lmpyjm1.txt", letter_list_text(letter_lists(source, codes)));

  const std::map<std::string, long> usage = syllable_usage(source);
  std::string default_key_file;
  for (const DoublePinyinLayout& layout : kLayouts) {
    const std::string keys = key_file_text(layout);
    const std::vector<SchemeLine> lines = scheme_lines(layout, usage);
    out.write(layout.key_file, keys);
    out.write(layout.scheme_file, scheme_text(lines));
    // The loader converts the reading table with the key file of layout 3.
    if (layout.key_file == std::string("lmpykey2.txt")) default_key_file = keys;
    const long shadowed = std::count_if(lines.begin(), lines.end(), [](const SchemeLine& l) { return l.shadowed; });
    std::printf("gen_pinyin_tables: %s %zu lines (%ld syllables share keys with a more used one)\n",
                layout.scheme_file, lines.size(), shadowed);
  }
  out.write("lmpykey0.txt", key_table_text(default_key_file));

  std::size_t two = 0, none = 0;
  for (const auto& [gb, list] : codes) {
    if (list.size() == 2) ++two;
    if (list.front() == kNoReadingCode) ++none;
  }
  std::printf("gen_pinyin_tables: %zu characters with readings (%zu with two, %zu without a usable one), %zu syllables\n",
              codes.size() - none, two, none, kSyllableCount);
}

}  // namespace

int main(int argc, char** argv) { return run_generator("gen_pinyin_tables", argc, argv, generate); }
