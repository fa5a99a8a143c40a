// Checks of the simplified-to-traditional tables: the code table rows
// "lumojfk.ov1" and the contextual rules "jfhzb.txt", laid into a jianfan
// region the way the picture loader does and read with the runtime's own
// converter (lmrbig55, jttoft).
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/gbindex.h"
#include "common/traditional.h"
#include "tools/source/gbk_map.h"
#include "tools/traditional/jianfan_files.h"
#include "tools/validate/check.h"

namespace {

using namespace traditional;

// A zero code point from the map stands for a position without a character, so this is the test
// for both the forms and the codes they replace.
bool assigned_gbk(GbChar c) { return GbkMap::get().unicode_of(c) != 0; }

std::string gb_text(const GbChar* chars, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) append_gb(s, chars[i]);
  return s;
}

// The runtime's conversion of a UTF-8 sample, as UTF-8.
std::string convert(const std::string& region, const std::string& utf8) {
  // A sample without a GBK form leaves the buffer empty, so the result is empty too and the
  // caller's comparison reports it.
  std::string buffer = utf8_to_gbk_strict(utf8).value_or("");
  // The added zero byte is part of the length handed to lmrbig55, which works on the buffer in
  // place, and it ends the text read back through c_str().
  buffer.resize(buffer.size() + 1, '\0');
  const auto* table = reinterpret_cast<const unsigned char*>(region.data());
  lmrbig55(buffer.data(), buffer.size(), table, region.data() + kJianfanRulesOffset);
  return gbk_to_utf8(std::string_view(buffer.c_str()));
}

}  // namespace

// Reads the rows as one two-byte entry for each position, in code order. An entry equal to its own
// code means the character has no separate traditional form, so only differing entries are
// examined and counted.
DIVOVAZEDU_CHECK(traditional_code_table) {
  const std::string rows = ctx.read("lumojfk.ov1");
  if (!ctx.expect(rows.size() == kCodeFileBytes, "lumojfk.ov1 is " + std::to_string(rows.size()) +
                                                     " bytes, the rows from 0xB0 need " +
                                                     std::to_string(kCodeFileBytes)))
    return;
  std::size_t converted = 0, not_gbk = 0, moved_empty = 0;
  for (std::size_t i = 0; i < rows.size() / 2; ++i) {
    // The entry number gives the code: the quotient picks the row, the remainder the column. With
    // 94 columns and a first lead of 0xB0, entry 95 is row 1, column 1, which is 0xB1A2.
    const GbChar code = make_gb(static_cast<unsigned char>(kFirstFileLead + i / kGb2312Cols),
                                static_cast<unsigned char>(0xA1 + i % kGb2312Cols));
    const GbChar form = make_gb(static_cast<unsigned char>(rows[2 * i]), static_cast<unsigned char>(rows[2 * i + 1]));
    if (form == code) continue;
    ++converted;
    not_gbk += !assigned_gbk(form);
    // A position without a character must map to itself; any other entry there counts as an error
    // even if its form is a real character.
    moved_empty += !assigned_gbk(code);
  }
  ctx.expect(not_gbk == 0, std::to_string(not_gbk) + " entries that are no GBK character");
  ctx.expect(moved_empty == 0, std::to_string(moved_empty) + " empty positions with an entry of their own");
  // A table that maps everything to itself would pass both counts above with zero, so this lower
  // bound is what notices missing conversions.
  ctx.expect(converted > 2000, "only " + std::to_string(converted) + " characters have a traditional form");
  ctx.note(std::to_string(converted) + " characters with a traditional form; " + std::to_string(rows.size()) +
           " bytes (read up to " + std::to_string(kCodeFileReadLimit) + ")");
}

// Checks the rule text alone first, then lays it behind the code table and asks the reader to
// apply each parsed rule. A size or zero-byte failure is reported without stopping; only text that
// cannot be parsed ends the check, as there are no lines to walk.
DIVOVAZEDU_CHECK(traditional_rules) {
  const std::string text = ctx.read("jfhzb.txt");
  ctx.expect(text.size() <= kRulesBudget, "jfhzb.txt is " + std::to_string(text.size()) +
                                              " bytes: no zero byte would end it within its " +
                                              std::to_string(kMaxRulesText) + "-byte area");
  ctx.expect(std::memchr(text.data(), '\0', text.size()) == nullptr, "jfhzb.txt holds a zero byte");
  std::string error;
  const auto lines = parse_rule_text(text, error);
  if (!ctx.expect(lines.has_value(), "jfhzb.txt: " + error)) return;

  // One string carries both parts: the code table from its start and the rules at
  // kJianfanRulesOffset. The two pointers below point into it, so it must outlive them and stay
  // unchanged.
  const std::string region = jianfan_image(ctx.read("lumojfk.ov1"), text);
  const auto* table = reinterpret_cast<const unsigned char*>(region.data());
  const char* rules = region.data() + kJianfanRulesOffset;
  std::set<GbChar> seen;
  std::size_t count = 0, duplicates = 0, not_gbk = 0, unreached = 0;
  for (const RuleLine& line : *lines) {
    duplicates += !seen.insert(line.ch).second;  // the reader uses the first line only
    for (const GbRule& rule : line.rules) {
      ++count;
      // A rule counts once here even when its neighbour and its form are both unassigned.
      not_gbk += !assigned_gbk(rule.neighbour) || !assigned_gbk(rule.form);
      // Each rule must be the one the reader applies to its own context.
      const GbChar pair[2] = {rule.side == Side::kPrevious ? rule.neighbour : rule.ch,
                              rule.side == Side::kPrevious ? rule.ch : rule.neighbour};
      const std::string sample = gb_text(pair, 2);
      // The position is a byte offset to the rule's own character. With a previous neighbour the
      // sample is neighbour then character, so it starts at byte 2; with a following neighbour it
      // starts at byte 0.
      const std::size_t position = rule.side == Side::kPrevious ? 2 : 0;
      unreached += jttoft(table, sample, position, rules) != rule.form;
    }
  }
  ctx.expect(duplicates == 0, std::to_string(duplicates) + " characters with a second rule line, never read");
  ctx.expect(not_gbk == 0, std::to_string(not_gbk) + " rules naming a character that is no GBK character");
  ctx.expect(unreached == 0, std::to_string(unreached) + " rules that the reader does not apply to their context");
  ctx.note(std::to_string(lines->size()) + " characters with contextual rules, " + std::to_string(count) +
           " rules; " + std::to_string(text.size()) + " bytes");
}

DIVOVAZEDU_CHECK(traditional_samples) {
  const std::string region = jianfan_image(ctx.read("lumojfk.ov1"), ctx.read("jfhzb.txt"));
  // The pairs cover one character with different results by context: 发 becomes 髮 in 头发 but 發 in
  // 发展, and 后 and 里 change in 以后 and 这里 but stay in 皇后 and 公里. The last sample mixes in ASCII
  // letters and full-width punctuation, which must come out unchanged.
  const std::pair<const char*, const char*> samples[] = {
      {"头发", "頭髮"},   {"发展", "發展"},   {"中国", "中國"},   {"理发", "理髮"},
      {"以后", "以後"},   {"皇后", "皇后"},   {"关系", "關係"},   {"联系", "聯繫"},
      {"了解", "瞭解"},   {"面包", "麵包"},   {"这里", "這裡"},   {"公里", "公里"},
      {"我的头发很长", "我的頭髮很長"},       {"abc，中国。", "abc，中國。"},
  };
  for (const auto& [simplified, expected] : samples) {
    const std::string got = convert(region, simplified);
    ctx.expect(got == expected, std::string(simplified) + " converts to " + got + ", expected " + expected);
  }
}
