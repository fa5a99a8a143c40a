// The shipped double-Pinyin layouts: which key carries each final, the key
// files ("lmpykey2.txt".."lmpykey5.txt") that say so, and the schemes
// ("lmspk1.txt".."lmspk4.txt") that turn two typed keys into a syllable.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/pinyin_tables/syllables.h"

namespace pinyin_tables {

// The double-Pinyin keys of ch, sh and zh. Every layout keeps them on the
// keys that equal their full-Pinyin initial codes: the reading table is
// converted with the retroflex keys of one key file for all layouts, and the
// full-Pinyin fuzzy rules compare with those keys, so any other choice would
// break one or the other.
inline constexpr char kRetroflexKeys[] = "iuv";  // ch, sh, zh

struct DoublePinyinLayout {
  int setting;              // the settings value that selects it
  const char* scheme_file;
  const char* key_file;
  // The key of each final, in kFinals order.
  const char* final_keys;
  // The keys that, typed alone, stand for a + key and e + key: the engine
  // hard-codes them per layout, so the scheme must give those pairs a
  // syllable without initial.
  const char* a_keys;
  const char* e_keys;
  // Also accept 'o' as the initial key of every syllable without initial,
  // the way this layout is commonly typed ("ol" for ai).
  bool o_as_zero_initial;
};

// Layout 1 has no extra lines: its scheme must stay one line per syllable,
// since the syllable MRU table is rebuilt from it.
inline constexpr DoublePinyinLayout kLayouts[] = {
    // Finals after the Pinyin Jiajia layout.
    {1, "lmspk1.txt", "lmpykey4.txt", "apkhhertgifdsjlooznqcyyxuvvbbmxwqz", "sdfg", "qwrt", false},
    // Finals after the Zhineng ABC layout.
    {2, "lmspk2.txt", "lmpykey3.txt", "abzttefghijklwcoonrrpssmumvddxcqyn", "hjkl", "qfrg", true},
    // The Microsoft layout.
    {3, "lmspk3.txt", "lmpykey2.txt", "abcddefghijklmnoopqrrsstuvywwxyz;p", "hjkl", "zfrg", true},
    // The Ziranma layout; the user's own layout starts from it.
    {4, "lmspk4.txt", "lmpykey5.txt", "abcddefghijklmnoopqrrsstuvvwwxyzyp", "hjkl", "zfeg", false},
};

// The 27 keys of the layout keyboard.
inline constexpr std::string_view kLayoutKeys = "qwertyuiopasdfghjkl;zxcvbnm";

// The key of a final id in a layout; 0 when the id is unknown.
inline char final_key(const DoublePinyinLayout& layout, char id) {
  for (std::size_t i = 0; i < kFinalCount; ++i)
    if (kFinals[i].id == id) return layout.final_keys[i];
  return 0;
}

// The key typed for a syllable's initial: its initial code, or for a
// syllable without initial its first letter (a, e or o).
inline char initial_key(std::string_view syllable) {
  const char code = initial_code(syllable, nullptr);
  return code == kZeroInitial ? syllable.front() : code;
}

// Key file: a header that names the ch, sh and zh keys three bytes after
// each pair (the loader reads them from there), ended by a run of '*', then
// one line per final: its id and its key.
inline std::string key_file_text(const DoublePinyinLayout& layout) {
  std::string text = "divovazedu double Pinyin keys " + std::to_string(layout.setting) + "\r\n";
  text += std::string("ch=") + kRetroflexKeys[0] + " sh=" + kRetroflexKeys[1] + " zh=" + kRetroflexKeys[2] + "\r\n";
  text += "****************\r\n";
  for (std::size_t i = 0; i < kFinalCount; ++i) {
    text += kFinals[i].id;
    text += layout.final_keys[i];
    text += "\r\n";
  }
  return text;
}

// One scheme line: initial key, final key, a blank, then the syllable code.
struct SchemeLine {
  std::string syllable;
  char initial_key;
  char final_key;
  std::string code;
  bool shadowed = false;  // an earlier line takes the same two keys

  std::string text() const { return std::string{initial_key, final_key, ' ', code[0], code[1]}; }
};

// The scheme lines of a layout: every syllable once, then, for layouts that
// accept 'o' as zero initial, those syllables again with 'o'. The engine
// takes the first line of two keys, so where two syllables share their keys
// (lo and luo on most layouts) the more used one comes first and the other
// is moved to the end and marked.
inline std::vector<SchemeLine> scheme_lines(const DoublePinyinLayout& layout,
                                            const std::map<std::string, long>& syllable_usage) {
  const auto usage = [&](const std::string& s) {
    const auto it = syllable_usage.find(s);
    return it == syllable_usage.end() ? 0L : it->second;
  };
  std::vector<SchemeLine> lines;
  std::map<std::pair<char, char>, std::size_t> winner;  // keys -> line index
  for (const char* s : kSyllables) {
    const std::string code = syllable_code(s);
    SchemeLine line{s, initial_key(s), final_key(layout, code[1]), code};
    const auto keys = std::make_pair(line.initial_key, line.final_key);
    const auto it = winner.find(keys);
    if (it == winner.end()) {
      winner.emplace(keys, lines.size());
    } else if (usage(line.syllable) > usage(lines[it->second].syllable)) {
      lines[it->second].shadowed = true;
      it->second = lines.size();
    } else {
      line.shadowed = true;
    }
    lines.push_back(line);
  }
  std::stable_partition(lines.begin(), lines.end(), [](const SchemeLine& l) { return !l.shadowed; });
  if (layout.o_as_zero_initial) {
    for (const char* s : kSyllables) {
      const std::string code = syllable_code(s);
      if (code[0] != kZeroInitial || s[0] == 'o') continue;
      lines.push_back({s, 'o', final_key(layout, code[1]), code});
    }
  }
  return lines;
}

// Lines end in a single LF: the engine scans only the first 2896 bytes of a
// scheme, and the extra zero-initial lines must fit in them.
inline std::string scheme_text(const std::vector<SchemeLine>& lines) {
  std::string text;
  for (const SchemeLine& line : lines) text += line.text() + "\n";
  return text;
}

}  // namespace pinyin_tables
