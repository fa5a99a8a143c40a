// Which traditional form a simplified character takes, learnt from a word
// list in traditional characters (essay.txt) and the Unihan variant fields:
// each traditional word is turned back into simplified text, and every
// simplified character of the table counts how often, and next to which
// neighbours, it stood for each of its traditional forms. The most frequent
// form becomes the code-table entry; a neighbour next to which another form
// clearly wins becomes a contextual rule.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "tools/source/gbk_map.h"
#include "tools/source/unihan.h"
#include "tools/traditional/jianfan_files.h"

namespace traditional {

using CodePoint = std::uint32_t;
using Word = std::vector<CodePoint>;

inline bool in_gbk(CodePoint c) { return GbkMap::get().gb_of(c).has_value(); }
inline bool in_gb2312(CodePoint c) {
  const auto gb = GbkMap::get().gb_of(c);
  return gb && is_gb2312(*gb);
}
// The characters the code-table file covers: GB2312 from lead byte 0xB0.
inline bool in_table(CodePoint c) {
  const auto gb = GbkMap::get().gb_of(c);
  return gb && is_gb2312_hanzi(*gb);
}

// The Unihan fields that relate simplified and traditional characters.
inline const std::vector<std::string>& variant_fields() {
  static const std::vector<std::string> fields = {"kTraditionalVariant", "kSimplifiedVariant",
                                                  "kSemanticVariant", "kZVariant"};
  return fields;
}

struct Variants {
  std::map<CodePoint, std::vector<CodePoint>> traditional;  // of a simplified character
  std::map<CodePoint, std::vector<CodePoint>> simplified;   // of a traditional character
  std::map<CodePoint, std::vector<CodePoint>> similar;      // semantic and shape variants

  void add(const UnihanEntry& entry) {
    std::vector<CodePoint>* list = entry.field == "kTraditionalVariant"  ? &traditional[entry.code_point]
                                   : entry.field == "kSimplifiedVariant" ? &simplified[entry.code_point]
                                   : entry.field == "kSemanticVariant" || entry.field == "kZVariant"
                                       ? &similar[entry.code_point]
                                       : nullptr;
    if (!list) return;
    std::size_t start = 0;
    while (start < entry.value.size()) {  // "U+9AEE U+767C<kLau" ...
      std::size_t end = entry.value.find(' ', start);
      if (end == std::string::npos) end = entry.value.size();
      if (const CodePoint c = parse_code_point(entry.value.substr(start, end - start)))
        if (std::find(list->begin(), list->end(), c) == list->end()) list->push_back(c);
      start = end + 1;
    }
  }

  const std::vector<CodePoint>& of(const std::map<CodePoint, std::vector<CodePoint>>& field, CodePoint c) const {
    static const std::vector<CodePoint> none;
    const auto it = field.find(c);
    return it == field.end() ? none : it->second;
  }
};

// The simplified form of a traditional character by its kSimplifiedVariant,
// other than itself, in GB2312; 0 when it has none.
inline CodePoint proper_simplified(CodePoint t, const Variants& v) {
  for (CodePoint s : v.of(v.simplified, t))
    if (s != t && in_gb2312(s)) return s;
  return 0;
}

// What a character of traditional text is in simplified text, the form to
// keep first. Two options for a GB2312 character that also has a
// simplified form of its own (覆 stays in 覆盖 but is 复 in 回复): the
// phrase decides. A character outside GB2312 without a simplified variant
// (the word list's 裏) goes by a semantic or shape variant.
inline std::vector<CodePoint> simplified_options(CodePoint t, const Variants& v) {
  if (const CodePoint s = proper_simplified(t, v)) {
    if (in_gb2312(t)) return {t, s};
    return {s};
  }
  if (!in_gb2312(t)) {
    for (CodePoint other : v.of(v.similar, t)) {
      if (in_gb2312(other)) return {other};
      if (const CodePoint s = proper_simplified(other, v)) return {s};
    }
  }
  return {t};
}

// A traditional word in simplified characters. Where characters have two
// options, the combination found among the known simplified phrases wins;
// without one (or for a single character) every character keeps its first.
inline Word simplify_word(const Word& word, const std::unordered_set<std::string>& simplified_phrases,
                          const Variants& v) {
  std::vector<std::vector<CodePoint>> options;
  std::vector<std::size_t> open;
  Word out;
  for (std::size_t i = 0; i < word.size(); ++i) {
    options.push_back(simplified_options(word[i], v));
    out.push_back(options.back().front());
    if (options.back().size() > 1) open.push_back(i);
  }
  constexpr std::size_t kMostOpen = 3;  // 8 combinations
  if (word.size() < 2 || open.empty() || open.size() > kMostOpen) return out;
  for (unsigned mask = 0; mask < (1u << open.size()); ++mask) {
    Word candidate = out;
    for (std::size_t k = 0; k < open.size(); ++k)
      candidate[open[k]] = options[open[k]][(mask >> k) & 1u];
    std::string text;
    for (CodePoint c : candidate) text += code_point_to_utf8(c);
    if (simplified_phrases.count(text)) return candidate;
  }
  return out;
}

// The traditional form that t of the word list counts as for the simplified
// character s; 0 when it does not count. s itself counts only when s is also
// a traditional character (后 in 皇后), not where the word list merely slipped
// into simplified writing. A variant spelling counts as the listed
// traditional form it is a variant of (裏 as 裡, 爲 as 為), or, when s has no
// such form, as s itself (喫 as 吃): the table keeps to the forms that the
// variant data lists.
inline CodePoint counted_form(CodePoint s, CodePoint t, const Variants& v) {
  const std::vector<CodePoint>& listed = v.of(v.traditional, s);
  const auto is_listed = [&](CodePoint c) { return std::find(listed.begin(), listed.end(), c) != listed.end(); };
  const CodePoint itself = listed.empty() || is_listed(s) ? s : 0;
  if (t == s) return itself;
  if (is_listed(t)) return t;
  for (CodePoint other : v.of(v.similar, t))
    if (is_listed(other)) return other;
  if (proper_simplified(t, v) == s) return t;
  return itself;
}

struct TextWord {
  Word traditional;
  long count = 0;
};

// A few template words of the web text behind the word list are counted far
// above any real word (回覆日期); a word counts for at most this much.
inline constexpr long kWordCountCap = 30000;

struct Context {
  CodePoint ch;
  Side side;
  CodePoint neighbour;  // in simplified text
  bool operator<(const Context& o) const {
    return std::tie(ch, side, neighbour) < std::tie(o.ch, o.side, o.neighbour);
  }
};

using FormCounts = std::map<CodePoint, long>;  // traditional form -> count

struct Usage {
  std::map<CodePoint, FormCounts> forms;   // simplified character -> its forms
  std::map<Context, FormCounts> contexts;  // only for characters with two forms or more
};

inline Usage count_usage(const std::vector<TextWord>& words,
                         const std::unordered_set<std::string>& simplified_phrases, const Variants& v) {
  std::vector<Word> simple;
  simple.reserve(words.size());
  for (const TextWord& w : words) simple.push_back(simplify_word(w.traditional, simplified_phrases, v));

  // The form that position i of word n counts as; 0 when it does not count.
  const auto form_at = [&](std::size_t n, std::size_t i) -> CodePoint {
    if (!in_table(simple[n][i])) return 0;
    const CodePoint form = counted_form(simple[n][i], words[n].traditional[i], v);
    return form != 0 && in_gbk(form) ? form : 0;
  };
  Usage usage;
  for (std::size_t n = 0; n < words.size(); ++n)
    for (std::size_t i = 0; i < simple[n].size(); ++i)
      if (const CodePoint form = form_at(n, i))
        usage.forms[simple[n][i]][form] += std::min(words[n].count, kWordCountCap);

  std::unordered_set<CodePoint> ambiguous;
  for (const auto& [s, forms] : usage.forms)
    if (forms.size() > 1) ambiguous.insert(s);
  for (std::size_t n = 0; n < words.size(); ++n) {
    const Word& s = simple[n];
    const long count = std::min(words[n].count, kWordCountCap);
    for (std::size_t i = 0; i < s.size(); ++i) {
      const CodePoint form = ambiguous.count(s[i]) ? form_at(n, i) : 0;
      if (form == 0) continue;
      if (i > 0 && in_gbk(s[i - 1])) usage.contexts[{s[i], Side::kPrevious, s[i - 1]}][form] += count;
      if (i + 1 < s.size() && in_gbk(s[i + 1])) usage.contexts[{s[i], Side::kNext, s[i + 1]}][form] += count;
    }
  }
  return usage;
}

// The code-table form of every table character whose form differs from
// itself: the most frequent form; without counts, the first traditional
// variant other than itself.
inline std::map<CodePoint, CodePoint> choose_defaults(const Usage& usage, const Variants& v) {
  std::map<CodePoint, FormCounts> candidates;
  for (const auto& [s, forms] : usage.forms) candidates[s] = forms;
  for (const auto& [s, listed] : v.traditional) {
    if (!in_table(s)) continue;
    for (CodePoint t : listed)
      if (in_gbk(t)) candidates[s].emplace(t, 0);
  }
  std::map<CodePoint, CodePoint> defaults;
  for (const auto& [s, forms] : candidates) {
    const std::vector<CodePoint>& listed = v.of(v.traditional, s);
    const auto rank = [&](CodePoint t, long count) {
      const long position = std::find(listed.begin(), listed.end(), t) - listed.begin();
      return std::make_tuple(count, t != s, -position, -static_cast<long>(t));
    };
    CodePoint best = s;
    auto best_rank = rank(s, -1);
    for (const auto& [t, count] : forms) {
      if (rank(t, count) > best_rank) {
        best = t;
        best_rank = rank(t, count);
      }
    }
    if (best != s) defaults[s] = best;
  }
  return defaults;
}

struct Rule {
  CodePoint ch;
  Side side;
  CodePoint neighbour;
  CodePoint form;
  long gain;  // counted uses that the rule gets right over the code table
};

// A form must win at least this share of a context to become its rule.
inline constexpr long kRuleShareNumerator = 2;
inline constexpr long kRuleShareDenominator = 3;

// Rules for the contexts in which another form than the code table's
// clearly wins, most useful first.
inline std::vector<Rule> choose_rules(const Usage& usage, const std::map<CodePoint, CodePoint>& defaults,
                                      long min_gain) {
  std::vector<Rule> rules;
  for (const auto& [context, forms] : usage.contexts) {
    const auto d = defaults.find(context.ch);
    const CodePoint table_form = d == defaults.end() ? context.ch : d->second;
    long total = 0;
    CodePoint best = 0;
    long best_count = -1;
    for (const auto& [t, count] : forms) {
      total += count;
      if (count > best_count) {
        best = t;
        best_count = count;
      }
    }
    if (best == table_form || best_count * kRuleShareDenominator < total * kRuleShareNumerator) continue;
    const auto table_count = forms.find(table_form);
    const long gain = best_count - (table_count == forms.end() ? 0 : table_count->second);
    if (gain >= min_gain) rules.push_back({context.ch, context.side, context.neighbour, best, gain});
  }
  std::sort(rules.begin(), rules.end(), [](const Rule& a, const Rule& b) {
    return std::tie(b.gain, a.ch, a.side, a.neighbour) < std::tie(a.gain, b.ch, b.side, b.neighbour);
  });
  return rules;
}

}  // namespace traditional
