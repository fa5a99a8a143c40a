/*
 * Collects the toneless readings of GBK characters, each with a usage figure that ranks them,
 * along with the multi-character phrases. Rows of the Rime dictionary come first: single
 * characters count in full, and phrases add a share to the characters in them. Unihan then fills
 * in only characters still without a reading, and a final sort puts the most used reading first.
 * The result is built on the first call and shared by later ones.
 */
#include "tools/source/pinyin_source.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>

#include "tools/source/unihan.h"

namespace {

char base_letter(std::uint32_t cp) {
  if (cp < 0x80) {
    const char c = static_cast<char>(cp);
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return (c >= 'a' && c <= 'z') ? c : 0;
  }
  // Tone marks vanish but ü stays apart from u as 'v', so lǜ becomes "lv" and lù becomes "lu".
  static const std::unordered_map<std::uint32_t, char> kAccented = {
      {0x101, 'a'}, {0xE1, 'a'}, {0x1CE, 'a'}, {0xE0, 'a'}, {0x113, 'e'}, {0xE9, 'e'}, {0x11B, 'e'},
      {0xE8, 'e'},  {0xEA, 'e'}, {0x12B, 'i'}, {0xED, 'i'}, {0x1D0, 'i'}, {0xEC, 'i'}, {0x14D, 'o'},
      {0xF3, 'o'},  {0x1D2, 'o'}, {0xF2, 'o'}, {0x16B, 'u'}, {0xFA, 'u'}, {0x1D4, 'u'}, {0xF9, 'u'},
      {0xFC, 'v'},  {0x1D6, 'v'}, {0x1D8, 'v'}, {0x1DA, 'v'}, {0x1DC, 'v'}, {0x144, 'n'}, {0x148, 'n'},
      {0x1F9, 'n'}, {0x1E3F, 'm'}};
  const auto it = kAccented.find(cp);
  return it == kAccented.end() ? 0 : it->second;
}

void add_usage(std::vector<CharReading>& list, const std::string& reading, long usage) {
  for (CharReading& r : list)
    if (r.reading == reading) {
      r.usage += usage;
      return;
    }
  list.push_back({reading, usage});
}

std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

std::string toneless(const std::string& text) {
  std::string out;
  for (std::uint32_t cp : utf8_code_points(text)) {
    if (cp >= 0x300 && cp <= 0x36F) continue;  // combining marks
    if (const char c = base_letter(cp)) out += c;
  }
  return out;
}

const PinyinSource& load_pinyin_source() {
  static const PinyinSource source = [] {
    PinyinSource s;
    const std::vector<DictEntry> rows = read_rime_dict(rime_path("pinyin_simp.dict.yaml"));
    for (const DictEntry& row : rows) {
      const std::vector<std::uint32_t> cps = utf8_code_points(row.text);
      const std::vector<std::string> syllables = words_of(row.code);
      // Without exactly one syllable per character, the pairing by index below would be wrong or
      // run past the end.
      if (cps.size() != syllables.size() || cps.empty()) continue;
      if (cps.size() == 1) {
        const auto gb = GbkMap::get().gb_of(cps[0]);
        if (!gb) continue;
        add_usage(s.readings[*gb], syllables[0], row.weight);
        s.char_weight[*gb] = std::max(s.char_weight[*gb], row.weight);
        continue;
      }
      s.phrases.push_back(row);
      // Phrase use tells which reading of a character is common.
      for (std::size_t i = 0; i < cps.size(); ++i) {
        const auto gb = GbkMap::get().gb_of(cps[i]);
        // A quarter of the phrase weight: 100 adds 25, while 3 adds 0 yet still lists the reading.
        if (gb) add_usage(s.readings[*gb], syllables[i], row.weight / 4);
      }
    }
    // Characters the Rime data lacks: Unihan's readings, in its order.
    const std::vector<UnihanEntry> unihan =
        read_unihan(unihan_path("Unihan_Readings.txt.bz2"), {"kMandarin", "kHanyuPinyin", "kXHC1983"});
    // Kept apart from s.readings until all fields are read; otherwise the first reading stored
    // would make the count test below reject the character's other readings.
    std::map<GbChar, std::vector<std::string>> extra;
    for (const char* field : {"kMandarin", "kHanyuPinyin", "kXHC1983"})
    for (const UnihanEntry& e : unihan) {
      if (e.field != field) continue;
      const auto gb = GbkMap::get().gb_of(e.code_point);
      if (!gb || s.readings.count(*gb)) continue;
      std::string value = e.value;
      // kHanyuPinyin / kXHC1983: "10093.130:xī,lǔ" -> readings after ':'.
      if (const std::size_t colon = value.find(':'); colon != std::string::npos) value = value.substr(colon + 1);
      std::replace(value.begin(), value.end(), ',', ' ');
      for (const std::string& w : words_of(value)) {
        // toneless also strips digits and punctuation, so a later "74801.200:xí" in the same value
        // still gives "xi", and a bare position gives an empty string that is skipped.
        const std::string r = toneless(w);
        auto& list = extra[*gb];
        if (!r.empty() && std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
      }
    }
    // Earlier readings rank higher: a list of three gets usages 3, 2 and 1.
    for (auto& [gb, list] : extra)
      for (std::size_t i = 0; i < list.size(); ++i)
        add_usage(s.readings[gb], list[i], static_cast<long>(list.size() - i));
    // Sorted only now that phrases have added their share; ties keep the order in which readings
    // were first added.
    for (auto& [gb, list] : s.readings)
      std::stable_sort(list.begin(), list.end(),
                       [](const CharReading& a, const CharReading& b) { return a.usage > b.usage; });
    return s;
  }();
  return source;
}
