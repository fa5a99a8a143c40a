// The simplified-to-traditional tables: how traditional words teach the
// forms and rules, and the file layout, read back with the runtime's own
// converter.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/traditional.h"
#include "tools/traditional/jianfan_files.h"
#include "tools/traditional/variant_usage.h"

namespace {

using namespace traditional;

// Follows the conversion data from word list to converted text. Variants give the possible forms,
// count_usage counts which form words use beside which neighbour, choose_defaults picks one form
// per character, and choose_rules keeps the neighbours that call for another. The file tests then
// write defaults as a code table and rules as text lines, and the last test joins both into one
// memory image and runs the converter on it. The small helpers here turn UTF-8 literals into code
// points, GBK codes and words; cp and gbc expect a literal that holds a character.
CodePoint cp(const char* utf8) { return utf8_code_points(utf8).at(0); }
// Dereferences the result unchecked, so the literal must have a GBK code.
GbChar gbc(const char* utf8) { return *gb_char_of(utf8); }
Word word(const char* utf8) { return utf8_code_points(utf8); }

// Variants as Unihan gives them for the characters used below.
Variants sample_variants() {
  Variants v;
  const struct {
    const char* ch;
    const char* field;
    const char* value;
  } rows[] = {
      {"发", "kTraditionalVariant", "U+767C U+9AEE"}, {"發", "kSimplifiedVariant", "U+53D1"},
      {"髮", "kSimplifiedVariant", "U+53D1"},         {"头", "kTraditionalVariant", "U+982D"},
      {"頭", "kSimplifiedVariant", "U+5934"},         {"复", "kTraditionalVariant", "U+590D U+5FA9 U+8907 U+8986"},
      {"覆", "kSimplifiedVariant", "U+590D U+8986"},  {"復", "kSimplifiedVariant", "U+590D U+5FA9"},
      {"里", "kTraditionalVariant", "U+88E1 U+91CC"}, {"裡", "kSimplifiedVariant", "U+88E1 U+91CC"},
      {"裏", "kSemanticVariant", "U+88E1<kHKGlyph"},  {"为", "kTraditionalVariant", "U+70BA"},
      {"爲", "kSemanticVariant", "U+70BA<kHKGlyph"},  {"為", "kSimplifiedVariant", "U+4E3A"},
      {"吃", "kSemanticVariant", "U+55AB"},           {"喫", "kSemanticVariant", "U+5403"},
      {"蓋", "kSimplifiedVariant", "U+76D6"},
  };
  // The values go in as raw field text, with several code points in one string and some followed
  // by a < tag; add has to take them apart.
  for (const auto& r : rows) v.add({cp(r.ch), r.field, r.value});
  return v;
}

TEST(TraditionalUsage, SimplifiedFormsOfTraditionalCharacters) {
  const Variants v = sample_variants();
  // The forms keep the order in which the field lists them.
  EXPECT_EQ(v.traditional.at(cp("发")), (std::vector<CodePoint>{cp("發"), cp("髮")}));
  EXPECT_EQ(simplified_options(cp("發"), v), std::vector<CodePoint>{cp("发")});
  // A GB2312 character with a simplified form of its own: both, itself first.
  EXPECT_EQ(simplified_options(cp("覆"), v), (std::vector<CodePoint>{cp("覆"), cp("复")}));
  // Outside GB2312 without a simplified variant: through its semantic variant.
  EXPECT_EQ(simplified_options(cp("裏"), v), std::vector<CodePoint>{cp("里")});
  EXPECT_EQ(simplified_options(cp("喫"), v), std::vector<CodePoint>{cp("吃")});
  // A character without variant data stands for itself.
  EXPECT_EQ(simplified_options(cp("中"), v), std::vector<CodePoint>{cp("中")});

  const std::unordered_set<std::string> phrases = {"回复", "覆盖"};
  // 覆 may stay or become 复. The phrase list decides: 回复 is listed and 回覆 is not, whereas in the
  // next line 覆盖 is listed with 覆 unchanged.
  EXPECT_EQ(simplify_word(word("回覆"), phrases, v), word("回复"));
  EXPECT_EQ(simplify_word(word("覆蓋"), phrases, v), word("覆盖"));
  EXPECT_EQ(simplify_word(word("覆核"), phrases, v), word("覆核")) << "unknown: the character keeps itself";
  EXPECT_EQ(simplify_word(word("覆"), phrases, v), word("覆"));
}

TEST(TraditionalUsage, CountedFormsKeepToTheListedVariants) {
  const Variants v = sample_variants();
  // Takes the simplified character, then the form met in a word, and gives the listed form to
  // count it under. Zero means the word says nothing usable about this character.
  EXPECT_EQ(counted_form(cp("发"), cp("髮"), v), cp("髮"));
  EXPECT_EQ(counted_form(cp("里"), cp("裏"), v), cp("裡")) << "a variant spelling counts as the listed form";
  EXPECT_EQ(counted_form(cp("为"), cp("爲"), v), cp("為"));
  // 里 lists itself (U+91CC) among its traditional forms, so it counts; 发 does not list itself, so
  // the same case gives 0 below.
  EXPECT_EQ(counted_form(cp("里"), cp("里"), v), cp("里")) << "里 is also a traditional character";
  EXPECT_EQ(counted_form(cp("发"), cp("发"), v), 0u) << "a simplified slip in the word list";
  EXPECT_EQ(counted_form(cp("吃"), cp("喫"), v), cp("吃")) << "no listed form: the character itself";
}

TEST(TraditionalUsage, DefaultsAndRulesFromWordCounts) {
  const Variants v = sample_variants();
  const std::vector<TextWord> words = {
      {word("發展"), 100}, {word("出發"), 80}, {word("頭髮"), 50}, {word("理髮"), 30},
      {word("發"), 10000000},  // counted up to the cap only
      {word("白髮"), 2},       // too rare for a rule
      {word("頭"), 5},
  };
  const Usage usage = count_usage(words, {}, v);
  // The single-character word 發 adds kWordCountCap in place of its ten million, so one entry
  // cannot drown the rest.
  EXPECT_EQ(usage.forms.at(cp("发")).at(cp("發")), 100 + 80 + kWordCountCap);
  EXPECT_EQ(usage.forms.at(cp("发")).at(cp("髮")), 50 + 30 + 2);
  // With a single form there is nothing to choose between, so no neighbours are recorded for it.
  EXPECT_EQ(usage.contexts.count({cp("头"), Side::kNext, cp("发")}), 0u) << "头 has one form only";

  const auto defaults = choose_defaults(usage, v);
  EXPECT_EQ(defaults.at(cp("发")), cp("發"));
  EXPECT_EQ(defaults.at(cp("头")), cp("頭"));
  EXPECT_EQ(defaults.count(cp("中")), 0u);

  // With a minimum of 20, 头 (50) and 理 (30) give rules and 白 (2) does not. 展 and 出 go with 發,
  // which is already the default, so they need none.
  const auto rules = choose_rules(usage, defaults, 20);
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].neighbour, cp("头"));  // the larger gain first
  EXPECT_EQ(rules[0].side, Side::kPrevious);
  EXPECT_EQ(rules[0].form, cp("髮"));
  EXPECT_EQ(rules[0].gain, 50);
  EXPECT_EQ(rules[1].neighbour, cp("理"));
}

TEST(TraditionalUsage, ARuleNeedsAClearMajority) {
  const Variants v = sample_variants();
  // After 白, 髮 wins 60 to 40: not two thirds, so no rule.
  const std::vector<TextWord> words = {{word("發展"), 1000}, {word("白髮"), 60}, {word("白發"), 40}};
  const Usage usage = count_usage(words, {}, v);
  // The minimum gain of 1 is low on purpose: the rule must fail on its 60 percent share, not on a
  // small count.
  EXPECT_TRUE(choose_rules(usage, choose_defaults(usage, v), 1).empty());
}

TEST(JianfanFiles, CodeTableRowsStartAtLead0xB0) {
  const std::string rows = code_table_rows({{gbc("发"), gbc("發")}});
  // Rows 0xB0 to 0xF7 hold 94 two-byte codes each, 72 * 94 * 2 = 13536 bytes.
  ASSERT_EQ(rows.size(), kCodeFileBytes);
  EXPECT_EQ(rows.substr(0, 2), "\xB0\xA1") << "啊 keeps its own code";
  // 7 rows of 94 plus 1 is position 659, byte 1318.
  const std::size_t at = 2 * ((0xB7 - 0xB0) * 94 + (0xA2 - 0xA1));  // 发 B7A2
  std::string expected;
  append_gb(expected, gbc("發"));
  EXPECT_EQ(rows.substr(at, 2), expected);
  EXPECT_EQ(rows.substr(rows.size() - 2), "\xF7\xFE");
}

std::vector<GbRule> sample_rules() {
  // The two rules for 发 are kept apart on purpose, so that rule_text has to gather them on one
  // line.
  return {
      {gbc("发"), Side::kPrevious, gbc("头"), gbc("髮")},
      {gbc("了"), Side::kNext, gbc("解"), gbc("瞭")},  // a line that opens with "T)Y"
      {gbc("发"), Side::kNext, gbc("型"), gbc("髮")},
  };
}

TEST(JianfanFiles, RuleTextLayoutAndBudget) {
  const std::string text = rule_text(sample_rules());
  std::string expected;
  // A rule on the previous character is written neighbour, (, form; one on the next character is
  // form, ), neighbour. 了 opens with the second kind, so two spaces keep the ) away from the
  // character that starts the line.
  const char* tokens[] = {"发", "头", "(", "髮", "髮", ")", "型", "\r\n", "了", "  ", "瞭", ")", "解", "\r\n"};
  // The high bit tells Chinese tokens, which need converting to GBK, from plain ASCII punctuation
  // and line ends.
  for (const char* token : tokens)
    expected += token[0] & 0x80 ? *utf8_to_gbk_strict(token) : std::string(token);
  // Lines in code order: 发 (B7A2) before 了 (C1CB).
  EXPECT_EQ(text, expected);

  std::string error;
  const auto lines = parse_rule_text(text, error);
  ASSERT_TRUE(lines) << error;
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ((*lines)[0].rules.size(), 2u);
  EXPECT_EQ((*lines)[1].rules[0].form, gbc("瞭"));

  // 9 bytes for the first line, 11 for a new line opened by "T)Y", 5 per rule added.
  EXPECT_EQ(rule_text(sample_rules(), 9), *utf8_to_gbk_strict("发头(髮") + "\r\n");
  // 9 bytes for the first rule leave 5. The 了 line needs 11 and is passed over, then the second 发
  // rule takes exactly 5.
  const std::string squeezed = rule_text(sample_rules(), 14);
  EXPECT_EQ(squeezed.size(), 14u) << "the rule that fits is kept after one that does not";
}

TEST(JianfanFiles, MalformedRuleTextsAreRejected) {
  const std::string fa = *utf8_to_gbk_strict("发"), tou = *utf8_to_gbk_strict("头"),
                    hair = *utf8_to_gbk_strict("髮");
  const std::string bad[] = {
      fa + tou + "(" + hair,                  // no CR LF
      fa + hair + ")" + tou + "\r\n",         // ')' too close to the character
      fa + tou + "(" + hair + "x\r\n",        // a stray byte
      "a" + tou + "(" + hair + "\r\n",        // not a GB2312 character first
      fa + "\r\n",                            // no rule
  };
  for (const std::string& text : bad) {
    // A fresh string for each text, so a message left by an earlier one cannot satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(parse_rule_text(text, error)) << gbk_to_utf8(text);
    EXPECT_FALSE(error.empty());
  }
}

// The files as the loader lays them out, converted by the runtime.
TEST(JianfanFiles, RuntimeConvertsWithTheGeneratedTables) {
  // 了 maps to itself, so a 瞭 in the output can come from nothing but its rule.
  const std::map<GbChar, GbChar> forms = {
      {gbc("发"), gbc("發")}, {gbc("头"), gbc("頭")}, {gbc("国"), gbc("國")}, {gbc("了"), gbc("了")}};
  const std::string region = jianfan_image(code_table_rows(forms), rule_text(sample_rules()));
  ASSERT_EQ(region.size(), kJianfanBytes);
  const auto convert = [&](const char* utf8) {
    std::string buffer = *utf8_to_gbk_strict(utf8);
    // The converter works in place on this buffer, and the added zero counts in the size passed to
    // it.
    buffer.push_back('\0');
    // Code table and rules come from the same image, with the rules at their fixed offset.
    lmrbig55(buffer.data(), buffer.size(), reinterpret_cast<const unsigned char*>(region.data()),
             region.data() + kJianfanRulesOffset);
    return gbk_to_utf8(buffer.c_str());
  };
  EXPECT_EQ(convert("头发"), "頭髮");
  // No rule has 展 as neighbour, so 发 falls back to its default from the code table.
  EXPECT_EQ(convert("发展"), "發展");
  EXPECT_EQ(convert("中国"), "中國");
  EXPECT_EQ(convert("发型"), "髮型");
  EXPECT_EQ(convert("了解"), "瞭解") << "a line opened by a \"T)Y\" rule must still be read";
  EXPECT_EQ(convert("好了"), "好了");
  EXPECT_EQ(convert("，。"), "，。") << "the symbol rows the loader fills keep their codes";
}

}  // namespace
