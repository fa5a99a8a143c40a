#include "tools/pinyin_dict/essay_usage.h"

#include <unordered_set>

#include "tools/source/essay.h"
#include "tools/source/pinyin_source.h"
#include "tools/source/rime_dict.h"
#include "tools/source/unihan.h"

namespace pinyin_dict {
namespace {

// Simplified forms by character. `sure` holds characters whose simplified
// form is another character; `alternative` those that are also a simplified
// character in their own right (乾 stays in 乾坤 but is 干 in 饼干).
struct SimplifiedForms {
  std::unordered_map<std::uint32_t, std::uint32_t> sure;
  std::unordered_map<std::uint32_t, std::uint32_t> alternative;
};

SimplifiedForms simplified_forms() {
  SimplifiedForms forms;
  for (const UnihanEntry& e : read_unihan(unihan_path("Unihan_Variants.txt.bz2"), {"kSimplifiedVariant"})) {
    std::uint32_t other = 0;
    bool self = false;
    std::size_t pos = 0;
    while (pos < e.value.size()) {
      std::size_t end = e.value.find(' ', pos);
      if (end == std::string::npos) end = e.value.size();
      const std::uint32_t cp = parse_code_point(e.value.substr(pos, end - pos));
      if (cp == e.code_point) self = true;
      else if (other == 0) other = cp;
      pos = end + 1;
    }
    if (other != 0) (self ? forms.alternative : forms.sure).emplace(e.code_point, other);
  }
  return forms;
}

// The simplified form of a word: characters with one simplified form are
// replaced; a character that may stay keeps its form only when the word so
// written is a phrase of the (simplified) Rime dictionary.
std::vector<std::uint32_t> simplified_word(const SimplifiedForms& forms, const std::string& word,
                                           const std::unordered_set<std::string>& known) {
  std::vector<std::uint32_t> kept = utf8_code_points(word);
  for (std::uint32_t& cp : kept)
    if (const auto it = forms.sure.find(cp); it != forms.sure.end()) cp = it->second;
  std::vector<std::uint32_t> replaced = kept;
  bool ambiguous = false;
  for (std::uint32_t& cp : replaced)
    if (const auto it = forms.alternative.find(cp); it != forms.alternative.end()) {
      cp = it->second;
      ambiguous = true;
    }
  if (!ambiguous) return kept;
  std::string kept_text;
  for (std::uint32_t cp : kept) kept_text += code_point_to_utf8(cp);
  return known.count(kept_text) ? kept : replaced;
}

std::string gb2312_hanzi_of(const std::vector<std::uint32_t>& cps) {
  std::string gb;
  gb.reserve(cps.size() * 2);
  const GbkMap& map = GbkMap::get();
  for (std::uint32_t cp : cps) {
    const auto c = map.gb_of(cp);
    if (!c || !is_gb2312_hanzi(*c)) return {};
    gb += static_cast<char>(gb_lead_of(*c));
    gb += static_cast<char>(gb_trail_of(*c));
  }
  return gb;
}

}  // namespace

std::string gb2312_hanzi_text(const std::string& utf8) { return gb2312_hanzi_of(utf8_code_points(utf8)); }

const EssayUsage& load_essay_usage() {
  static const EssayUsage usage = [] {
    EssayUsage u;
    const SimplifiedForms forms = simplified_forms();
    std::unordered_set<std::string> known;
    for (const DictEntry& p : load_pinyin_source().phrases) known.insert(p.text);
    const std::vector<EssayWord> words = read_essay(rime_path("essay.txt"));
    u.words.reserve(words.size());
    for (const EssayWord& w : words) {
      const std::string gb = gb2312_hanzi_of(simplified_word(forms, w.word, known));
      if (gb.empty() || w.count <= 0) continue;
      u.words[gb] += w.count;
      for (std::size_t i = 0; i + 1 < gb.size(); i += 2)
        u.chars[make_gb(static_cast<unsigned char>(gb[i]), static_cast<unsigned char>(gb[i + 1]))] += w.count;
    }
    return u;
  }();
  return usage;
}

}  // namespace pinyin_dict
