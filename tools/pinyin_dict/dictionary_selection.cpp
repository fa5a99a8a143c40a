/*
 * Turns source phrases, corpus counts and reading tables into ranked selections that the generator
 * then lays out as files. The main selection has to run first, because the texts it keeps are
 * passed to the extended selection, which skips them. Phrases are filed by letters derived from
 * syllable codes, and a phrase enters a selection only if the reading tables can match its
 * characters. The two character rankings depend on the same tables and counts but not on the
 * phrase selections. Ties are broken by GB bytes, so the results do not depend on hash map order.
 */
#include "tools/pinyin_dict/dictionary_selection.h"

#include <algorithm>
#include <sstream>
#include <tuple>

#include "tools/pinyin_dict/extended_phrases.h"

namespace pinyin_dict {
namespace {

// Expects two bytes per character; a trailing odd byte would be ignored.
std::vector<GbChar> chars_of(const std::string& gb) {
  std::vector<GbChar> out;
  for (std::size_t i = 0; i + 1 < gb.size(); i += 2)
    out.push_back(make_gb(static_cast<unsigned char>(gb[i]), static_cast<unsigned char>(gb[i + 1])));
  return out;
}

std::vector<std::string> syllables_of(const std::string& reading) {
  std::istringstream in(reading);
  std::vector<std::string> out;
  for (std::string s; in >> s;) out.push_back(s);
  return out;
}

// GB text order (lead byte, then trail byte) for stable tie-breaks.
unsigned gb_order(GbChar c) { return (gb_lead_of(c) << 8) | gb_trail_of(c); }

bool contains(const std::vector<SyllableCode>& codes, const SyllableCode& code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Every character has a reading the engine can match.
bool all_readable(const PinyinTables& tables, const std::vector<GbChar>& chars) {
  return std::all_of(chars.begin(), chars.end(), [&](GbChar c) { return !tables.codes_of(c).empty(); });
}

// The first syllable's code of a Rime row when the reading tables can match
// every character of it as Rime reads it; empty otherwise.
SyllableCode matchable_first_code(const PinyinTables& tables, const std::vector<GbChar>& chars,
                                  const std::vector<std::string>& syllables) {
  // Syllables pair with characters by position, so a differing count leaves no reading to check.
  if (chars.size() != syllables.size()) return {};
  SyllableCode first;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const SyllableCode code = code_of_spelling(tables.syllables, syllables[i]);
    // One failing syllable rejects the whole row, not just the first one, although only the first
    // code is returned.
    if (code.empty() || !contains(tables.codes_of(chars[i]), code)) return {};
    if (i == 0) first = code;
  }
  return first;
}

// Letters under which a character's readings file a phrase (folded).
std::set<char> folded_letters(const PinyinTables& tables, GbChar c) {
  std::set<char> letters;
  for (const SyllableCode& code : tables.codes_of(c))
    if (const char l = folded_letter(tables.syllables, code); l >= 'a' && l <= 'z') letters.insert(l);
  return letters;
}

}  // namespace

MainDictionary select_main_dictionary(const PinyinTables& tables, const PinyinSource& source,
                                      const EssayUsage& essay) {
  MainDictionary dict;
  // (block letter, text) -> frequency; a text read in two ways under the same
  // letter is one entry.
  std::map<std::pair<char, std::string>, long> chosen;
  std::set<std::string> rime_texts;
  for (const DictEntry& row : source.phrases) {
    const std::string gb = gb2312_hanzi_text(row.text);
    // Drops single characters and texts that are not purely GB2312 hanzi, for which the conversion
    // returns an empty string. These rows do not count as rime_skipped.
    if (gb.size() < 4) continue;
    const std::vector<GbChar> chars = chars_of(gb);
    const SyllableCode first = matchable_first_code(tables, chars, syllables_of(row.code));
    if (first.empty()) {
      ++dict.rime_skipped;
      continue;
    }
    // A negative row weight counts as zero, so it cannot pull the frequency below the essay count.
    const long frequency = essay.word_count(gb) + std::max(row.weight, 0L);
    for (char letter : dictionary_blocks(tables.syllables, first)) {
      // A new key starts at 0, and repeated rows keep the larger frequency instead of adding up:
      // 40 and then 25 under one letter stays 40.
      long& f = chosen[{letter, gb}];
      f = std::max(f, frequency);
    }
    rime_texts.insert(gb);
  }
  dict.rime_phrases = rime_texts.size();
  // Long phrases come from essay.txt alone (the Rime list stops at four
  // characters); filed under every reading of their first character.
  for (const auto& [gb, count] : essay.words) {
    const std::size_t n = gb.size() / 2;
    // Texts already taken from Rime are passed over, because the plain assignment below would
    // overwrite their frequency and file them under further letters.
    if (n < 5 || n > kMaxPhraseChars || rime_texts.count(gb)) continue;
    const std::vector<GbChar> chars = chars_of(gb);
    if (!all_readable(tables, chars)) continue;
    std::set<char> letters;
    for (const SyllableCode& code : tables.codes_of(chars[0]))
      for (char letter : dictionary_blocks(tables.syllables, code)) letters.insert(letter);
    for (char letter : letters) chosen[{letter, gb}] = count;
    if (!letters.empty()) ++dict.long_phrases;
  }
  // Starting at 1 keeps the maximum positive even when nothing was chosen or all frequencies are
  // 0.
  long max_frequency = 1;
  for (const auto& [key, f] : chosen) max_frequency = std::max(max_frequency, f);
  for (const auto& [key, f] : chosen) {
    // The letter must lie in 'a'..'z' to index a block. Weights are logarithmic: with a maximum of
    // 999, a frequency of 9 gives ln 10 / ln 1000 = 1/3 of 3071, rounded to 1024 units.
    dict.blocks[key.first - 'a'].push_back({key.second, weight_units(f, max_frequency), f});
    dict.texts.insert(key.second);
    ++dict.entries;
  }
  return dict;
}

ExtendedLists select_extended(const PinyinTables& tables, const EssayUsage& essay,
                              const std::set<std::string>& main_texts) {
  ExtendedLists lists;
  // (file letter, section letter) -> (count, text), sorted afterwards.
  std::map<std::pair<char, char>, std::vector<std::pair<long, std::string>>> collected;
  for (const auto& [gb, count] : essay.words) {
    const std::size_t n = gb.size() / 2;
    // The main dictionary's texts are excluded here, but a short word whose Rime rows were all
    // unmatchable is not among them and can still be filed.
    if (n < 2 || n > 4 || main_texts.count(gb)) continue;
    const std::vector<GbChar> chars = chars_of(gb);
    if (!all_readable(tables, chars)) continue;
    // A word may land in several files and sections when its first two characters have several
    // readings, yet it counts once in lists.words.
    bool filed = false;
    for (char file : folded_letters(tables, chars[0])) {
      if (!has_extended_file(file)) continue;
      for (char section : folded_letters(tables, chars[1])) {
        collected[{file, section}].emplace_back(count, gb);
        filed = true;
      }
    }
    if (filed) ++lists.words;
  }
  for (auto& [key, words] : collected) {
    // Higher counts come first, then GB byte order. The order also decides what is lost when a
    // section fills up, since build_extended_file adds phrases from the front and drops those that
    // no longer fit.
    std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) {
      return std::make_tuple(-a.first, a.second) < std::make_tuple(-b.first, b.second);
    });
    auto& section = lists.files[key.first][key.second - 'a'];
    for (auto& w : words) section.push_back(std::move(w.second));
  }
  return lists;
}

std::vector<SyllableRecent> select_syllable_recent(const PinyinTables& tables, const PinyinSource& source,
                                                   const EssayUsage& essay) {
  // code -> character -> usage of that reading
  std::map<SyllableCode, std::map<GbChar, long>> usage;
  for (const auto& [c, readings] : source.readings) {
    if (!is_gb2312_hanzi(c)) continue;
    const std::vector<SyllableCode> codes = tables.codes_of(c);
    for (const CharReading& r : readings) {
      const SyllableCode code = code_of_spelling(tables.syllables, r.reading);
      // Readings without usage, or that the engine's table lacks for this character, are ignored.
      if (r.usage > 0 && contains(codes, code)) {
        long& u = usage[code][c];
        // Different spellings can resolve to one code, so the larger usage is kept.
        u = std::max(u, r.usage);
      }
    }
  }
  std::vector<SyllableRecent> records;
  for (const SyllableLine& line : tables.syllables.lines) {
    // A record is made for each syllable line, even with no characters, because the table builder
    // insists on an exact record count.
    SyllableRecent record{line.code, {}};
    // The lookup takes the normalized code, while the record keeps the code as the line has it.
    if (const auto it = usage.find(normalized_code(line.code)); it != usage.end()) {
      std::vector<std::tuple<long, long, unsigned, GbChar>> ranked;
      // Negated numbers make the ascending sort put large values first. Usages 30, 30 and 12 with
      // essay counts 5, 8 and 100 rank the second character, then the first, and the third is cut.
      for (const auto& [c, u] : it->second) ranked.emplace_back(-u, -essay.char_count(c), gb_order(c), c);
      std::sort(ranked.begin(), ranked.end());
      for (std::size_t i = 0; i < ranked.size() && i < 2; ++i) record.chars.push_back(std::get<3>(ranked[i]));
    }
    records.push_back(std::move(record));
  }
  return records;
}

std::vector<GbChar> chars_by_use(const PinyinTables& tables, const PinyinSource& source, const EssayUsage& essay) {
  std::vector<std::tuple<long, long, unsigned, GbChar>> ranked;
  for (GbChar c : GbkMap::get().all_codes()) {
    if (!is_gb2312_hanzi(c) || tables.codes_of(c).empty()) continue;
    const auto w = source.char_weight.find(c);
    // Essay count decides first and the Rime weight only splits ties, a missing weight counting as
    // 0. Characters with no count stay in the list at its end; build_frequent_chars keeps just the
    // first 1050.
    ranked.emplace_back(-essay.char_count(c), w == source.char_weight.end() ? 0 : -w->second, gb_order(c), c);
  }
  std::sort(ranked.begin(), ranked.end());
  std::vector<GbChar> out;
  for (const auto& r : ranked) out.push_back(std::get<3>(r));
  return out;
}

}  // namespace pinyin_dict
