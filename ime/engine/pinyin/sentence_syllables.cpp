#include "ime/engine/pinyin/sentence_syllables.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "ime/engine/pinyin/full_pinyin_parser.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/syllable_codes.h"
#include "ime/engine/pinyin/syllable_text.h"

namespace {

constexpr std::size_t kLongestSpelling = 6;
// Costs are in centinats (100 × -ln p). A key read as an initial alone
// stands for a syllable the user has not finished; it is taken only where
// no whole syllable fits.
constexpr int kInitialOnlyCost = 900;
// A syllable without initial straight after another (xian as xi-an) is the
// rarer reading; people type the separator when they mean it.
constexpr int kInnerZeroInitialCost = 250;
// The last letters read as the start of a longer syllable: the user is
// still typing it.
constexpr int kUnfinishedCost = 300;
// Less likely where those letters already make a whole syllable (xia of
// qinganxia is 下, not the start of xian): typed to its end, the syllable
// is mostly meant as it stands.
constexpr int kUnfinishedWholeCost = 450;
// A lone a, e or o after another syllable is mostly the start of the next
// syllable being typed (chuanto on the way to chuantou, jintia to jintian),
// seldom the interjection: it costs more than reading the last letters as
// an unfinished syllable does.
constexpr int kInnerBareVowelCost = 250;
// z, c or s typed alone read as zh, ch or sh: the user may be on the way
// there, but the letter typed is likelier meant as it stands.
constexpr int kRetroflexGuessCost = 100;
// A layout's zero-initial key is also an initial (qq of the first layout
// reads qing, or er with q standing for e: 请 or 而): read as the vowel it
// costs this more, for the initial is the commoner meaning.
constexpr int kZeroInitialKeyCost = 300;
// A syllable spelled with a shortcut key (ui for shi) costs this more than
// one spelled out.
constexpr int kShortcutSpellingCost = 400;
char normalized_initial(char c) { return c == 'a' || c == 'e' ? 'o' : c; }

// i, u or v typed for ch, sh or zh (the shortcut keys): chiefly at the start
// of what is typed, seldom inside a word (yingui is yin gui, not ying shi).
bool is_shortcut_spelling(char key, char initial_code) {
  return (key == 'i' || key == 'u' || key == 'v') && initial_code == key;
}
bool is_letter(char c) { return c >= 'a' && c <= 'z'; }

// What the lattice needs of the spelling table, read in one pass: the
// codes of the one-letter syllables a, e and o (the parser's own lookup
// leaves those letters to initials), and the syllables that the last typed
// letters begin.
struct SpellingFacts {
  std::uint16_t vowel[3] = {};  // a, e, o
  struct Start {
    std::size_t at;
    char initial;
    char final_id;
  };
  std::vector<Start> starts;
};

int vowel_slot(char c) { return c == 'a' ? 0 : c == 'e' ? 1 : c == 'o' ? 2 : -1; }

void read_spellings(const char* table, std::string_view keys, SpellingFacts& out) {
  out.starts.clear();
  for (std::uint16_t& v : out.vowel) v = 0;
  std::size_t first_start = keys.size();
  for (std::size_t i = keys.size(); i > 0 && keys.size() - (i - 1) <= kLongestSpelling && is_letter(keys[i - 1]); --i)
    first_start = i - 1;
  for_each_syllable_line(region_of_syllable_table(table), [&](std::string_view spelling, const char* code) {
    const char initial = code[0], final_id = code[1];
    if (spelling.size() == 1 && vowel_slot(spelling[0]) >= 0 && is_letter(initial) && final_id > ' ')
      out.vowel[vowel_slot(spelling[0])] =
          static_cast<std::uint16_t>(static_cast<unsigned char>(initial) | static_cast<unsigned char>(final_id) << 8);
    for (std::size_t i = first_start; i < keys.size(); ++i) {
      const std::string_view typed = keys.substr(i);
      if (spelling.size() > typed.size() && spelling.compare(0, typed.size(), typed) == 0)
        out.starts.push_back({i, initial, final_id});
    }
  });
}

}  // namespace

void syllables_of(const LatticeInput& in, std::vector<std::vector<SentenceSyllable>>& out) {
  const std::string_view keys = in.keys;
  out.resize(std::max(out.size(), keys.size() + 1));
  for (auto& from : out) from.clear();
  thread_local SpellingFacts spellings;
  if (!in.double_pinyin) read_spellings(in.syllable_table, keys, spellings);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!is_letter(keys[i]) && !(in.double_pinyin && keys[i] == ';')) continue;
    if (in.double_pinyin) {
      if (i + 1 < keys.size()) {
        const char f = getspym_sp(keys[i], keys[i + 1], in.scheme);
        if (f != 0) out[i].push_back({i + 2, {normalized_initial(keys[i]), f}, 0});
        // A zero-initial key of the layout stands for its vowel: the
        // syllable is that vowel with the final of the second key.
        const char vowel = in.zero_initial_keys && in.block ? getspysm(in.block, keys[i], 1) : 0;
        const char zf = vowel ? getspym_sp(vowel, keys[i + 1], in.scheme) : 0;
        if (zf != 0) out[i].push_back({i + 2, {'o', zf}, kZeroInitialKeyCost});
      }
      if (is_letter(keys[i])) out[i].push_back({i + 1, {normalized_initial(keys[i]), kWildcard}, kInitialOnlyCost});
      continue;
    }
    const bool after_syllable = i > 0 && is_letter(keys[i - 1]);
    for (std::size_t m = 1; m <= kLongestSpelling && i + m <= keys.size(); ++m) {
      if (!is_letter(keys[i + m - 1])) break;
      std::uint16_t code = qpymbzh(in.syllable_table, keys.data() + i, static_cast<int>(m));
      const bool bare_vowel = m == 1 && (keys[i] == 'a' || keys[i] == 'e' || keys[i] == 'o');
      if (bare_vowel) {
        if (const std::uint16_t vowel = spellings.vowel[vowel_slot(keys[i])]) code = vowel;
      }
      if (code == 0) continue;
      const char initial = normalized_initial(static_cast<char>(code & 0xFF));
      const char final_id = static_cast<char>(code >> 8);
      int cost = final_id == kWildcard ? kInitialOnlyCost : 0;
      if (is_shortcut_spelling(keys[i], initial)) cost += kShortcutSpellingCost;
      if (initial == 'o' && after_syllable) cost += kInnerZeroInitialCost + (bare_vowel ? kInnerBareVowelCost : 0);
      out[i].push_back({i + m, {initial, final_id}, cost});
      // z, c or s typed alone is also the start of zh, ch or sh (zg: zhe ge).
      if (final_id == kWildcard) {
        const char retroflex = initial == 'z' ? 'v' : initial == 'c' ? 'i' : initial == 's' ? 'u' : 0;
        if (retroflex) out[i].push_back({i + m, {retroflex, kWildcard}, cost + kRetroflexGuessCost});
      }
    }
  }
  // The last letters may be the start of a syllable still being typed
  // (jish on the way to jishu): every syllable they begin stands for them.
  if (!in.double_pinyin) {
    for (const SpellingFacts::Start& st : spellings.starts) {
      // Its final begun (tia for tian) it counts as typed; an initial alone
      // (zh for zhong) does not.
      const bool final_begun = keys.substr(st.at).find_first_of("aeiouv") != std::string_view::npos;
      const std::uint16_t as_typed =
          qpymbzh(in.syllable_table, keys.data() + st.at, static_cast<int>(keys.size() - st.at));
      const bool whole_as_typed = as_typed != 0 && static_cast<char>(as_typed >> 8) != kWildcard;
      out[st.at].push_back({keys.size(), {normalized_initial(st.initial), st.final_id},
                            whole_as_typed ? kUnfinishedWholeCost : kUnfinishedCost, final_begun});
    }
  }
  // A separator belongs to the syllable before it, so that a word may span
  // it (xi'an is one word, 西安).
  for (auto& from : out)
    for (SentenceSyllable& s : from)
      while (s.to < keys.size() && keys[s.to] == '\'') ++s.to;
}

