// gen_traditional: the simplified-to-traditional code table "lumojfk.ov1"
// and its contextual rules "jfhzb.txt", from the Unihan variant fields, the
// traditional-character word list essay.txt and the simplified phrases of
// the Pinyin dictionary (which tell how a traditional word is written in
// simplified characters).
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "tools/source/essay.h"
#include "tools/source/output.h"
#include "tools/source/rime_dict.h"
#include "tools/source/unihan.h"
#include "tools/traditional/jianfan_files.h"
#include "tools/traditional/variant_usage.h"

namespace {

using namespace traditional;

// A rule must get at least this many counted uses right; below that the
// word list's noise decides.
constexpr long kMinRuleGain = 20;

Variants load_variants() {
  Variants v;
  for (const UnihanEntry& e : read_unihan(unihan_path("Unihan_Variants.txt.bz2"), variant_fields())) v.add(e);
  return v;
}

std::vector<TextWord> load_words() {
  std::vector<TextWord> words;
  for (const EssayWord& w : read_essay(rime_path("essay.txt")))
    if (w.count > 0) words.push_back({utf8_code_points(w.word), w.count});
  return words;
}

std::unordered_set<std::string> load_simplified_phrases() {
  std::unordered_set<std::string> phrases;
  for (const DictEntry& row : read_rime_dict(rime_path("pinyin_simp.dict.yaml")))
    if (utf8_code_points(row.text).size() > 1) phrases.insert(row.text);
  return phrases;
}

GbChar gb(CodePoint c) {
  const auto code = GbkMap::get().gb_of(c);
  if (!code) throw std::logic_error("a traditional form outside GBK slipped through");
  return *code;
}

void generate(const OutputDir& out) {
  const Variants variants = load_variants();
  const Usage usage = count_usage(load_words(), load_simplified_phrases(), variants);
  const std::map<CodePoint, CodePoint> defaults = choose_defaults(usage, variants);

  std::map<GbChar, GbChar> forms;
  for (const auto& [s, t] : defaults) forms[gb(s)] = gb(t);
  const std::string rows = code_table_rows(forms);
  out.write("lumojfk.ov1", rows);
  std::printf("gen_traditional: lumojfk.ov1 %zu characters with a traditional form, %zu bytes\n", forms.size(),
              rows.size());

  const std::vector<Rule> rules = choose_rules(usage, defaults, kMinRuleGain);
  std::vector<GbRule> gb_rules;
  for (const Rule& r : rules) gb_rules.push_back({gb(r.ch), r.side, gb(r.neighbour), gb(r.form)});
  const std::string text = rule_text(gb_rules);
  std::string error;
  const auto lines = parse_rule_text(text, error);
  if (!lines) throw std::logic_error("rule text unreadable: " + error);
  std::size_t kept = 0;
  for (const RuleLine& line : *lines) kept += line.rules.size();
  out.write("jfhzb.txt", text);
  std::printf("gen_traditional: jfhzb.txt %zu characters, %zu of %zu rules, %zu bytes\n", lines->size(), kept,
              rules.size(), text.size());
}

}  // namespace

int main(int argc, char** argv) { return run_generator("gen_traditional", argc, argv, &generate); }
