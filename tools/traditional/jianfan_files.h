// The two files of the simplified-to-traditional conversion and the way the
// picture loader lays them into the jianfan region of the data block:
// - "lumojfk.ov1": the code table rows from lead byte 0xB0 (the loader fills
//   the symbol rows 0xA1..0xAF with their own codes), one GB character per
//   entry, lead byte first;
// - "jfhzb.txt": the contextual rules, one CR LF line per character: the
//   character, then rules "X(T" (after X write T) and "T)Y" (before Y
//   write T), five bytes each.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/gbindex.h"
#include "common/traditional.h"
#include "tools/source/gbk_map.h"

namespace traditional {

// Code table: the loader writes the first 15 rows itself and reads the file
// after them, at most kCodeFileReadLimit bytes.
inline constexpr unsigned kFirstFileLead = 0xB0;
inline constexpr std::size_t kLoaderEntries = (kFirstFileLead - 0xA1) * kGb2312Cols;  // 1410
inline constexpr std::size_t kCodeFileOffset = 2 * kLoaderEntries;                     // 2820
inline constexpr std::size_t kCodeFileBytes = 2 * (kGb2312IndexCount - kLoaderEntries);  // 13536
inline constexpr std::size_t kCodeFileReadLimit = 13568;
// The jianfan region: the code table at +0, the rule text at +0xDD00.
inline constexpr std::size_t kJianfanBytes = 72960;
// The rule text must leave a zero byte within its area, which ends the text.
inline constexpr std::size_t kRulesBudget = kMaxRulesText - 1;

// Which neighbour a rule looks at.
enum class Side {
  kPrevious,  // "X(T": the character before is X (or its traditional form)
  kNext,      // "T)Y": the character after is Y (or its traditional form)
};

struct GbRule {
  GbChar ch;         // the character the rule is about
  Side side;
  GbChar neighbour;  // X or Y
  GbChar form;       // T
};

inline void append_gb(std::string& out, GbChar c) {
  out += static_cast<char>(gb_lead_of(c));
  out += static_cast<char>(gb_trail_of(c));
}

// The file rows of the code table: for every position from lead byte 0xB0 on,
// the character's traditional form from `forms`, or its own code.
inline std::string code_table_rows(const std::map<GbChar, GbChar>& forms) {
  std::string rows;
  rows.reserve(kCodeFileBytes);
  for (unsigned lead = kFirstFileLead; lead <= 0xF7; ++lead) {
    for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
      const GbChar code = make_gb(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      const auto it = forms.find(code);
      append_gb(rows, it == forms.end() ? code : it->second);
    }
  }
  return rows;
}

// Five bytes of one rule.
inline std::string rule_bytes(const GbRule& rule) {
  std::string out;
  if (rule.side == Side::kPrevious) {
    append_gb(out, rule.neighbour);
    out += '(';
    append_gb(out, rule.form);
  } else {
    append_gb(out, rule.form);
    out += ')';
    append_gb(out, rule.neighbour);
  }
  return out;
}

// The reader takes a ')' only from the fifth byte after the line's
// character on, so a line that opens with a "T)Y" rule gets two blanks first.
inline constexpr std::string_view kNextRulePad = "  ";

// The rule text: rules are taken in the given order (the most useful first)
// while the text stays within `budget` bytes; a rule that would not fit is
// left out. Lines are in character code order; within a line the rules keep
// the given order, since the reader applies the first one that fits.
inline std::string rule_text(const std::vector<GbRule>& rules, std::size_t budget = kRulesBudget) {
  std::map<GbChar, std::vector<const GbRule*>> lines;
  std::size_t size = 0;
  for (const GbRule& rule : rules) {
    const auto it = lines.find(rule.ch);
    std::size_t cost = 5;
    if (it == lines.end()) cost += 2 + 2 + (rule.side == Side::kNext ? kNextRulePad.size() : 0);
    if (size + cost > budget) continue;
    size += cost;
    lines[rule.ch].push_back(&rule);
  }
  std::string text;
  text.reserve(size);
  for (const auto& [ch, line_rules] : lines) {
    append_gb(text, ch);
    if (line_rules.front()->side == Side::kNext) text += kNextRulePad;
    for (const GbRule* rule : line_rules) text += rule_bytes(*rule);
    text += "\r\n";
  }
  return text;
}

struct RuleLine {
  GbChar ch;
  std::vector<GbRule> rules;
};

// Reads a rule text back the way the lines are written, strictly: every
// line "character [pad] rule...", CR LF after each. On a malformed text,
// nothing, with the reason in `error`.
inline std::optional<std::vector<RuleLine>> parse_rule_text(std::string_view text, std::string& error) {
  const auto code_at = [](std::string_view s, std::size_t i) {
    return make_gb(static_cast<unsigned char>(s[i]), static_cast<unsigned char>(s[i + 1]));
  };
  std::vector<RuleLine> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      error = "last line without CR LF";
      return std::nullopt;
    }
    const std::string_view line = text.substr(start, end - start);
    const std::string where = "line " + std::to_string(lines.size() + 1) + ": ";
    if (line.size() < 2 || !is_gb2312_hanzi(code_at(line, 0))) {
      error = where + "does not start with a GB2312 character";
      return std::nullopt;
    }
    RuleLine parsed{code_at(line, 0), {}};
    std::size_t k = 2;
    if (line.substr(k, kNextRulePad.size()) == kNextRulePad) k += kNextRulePad.size();
    for (; k + 5 <= line.size(); k += 5) {
      const std::string_view r = line.substr(k, 5);
      if (r[2] == '(')
        parsed.rules.push_back({parsed.ch, Side::kPrevious, code_at(r, 0), code_at(r, 3)});
      else if (r[2] == ')' && k > 3)  // the ')' lies k bytes after the character
        parsed.rules.push_back({parsed.ch, Side::kNext, code_at(r, 3), code_at(r, 0)});
      else
        break;
    }
    if (k != line.size() || parsed.rules.empty()) {
      error = where + "holds something other than whole rules";
      return std::nullopt;
    }
    lines.push_back(std::move(parsed));
    start = end + 2;
  }
  return lines;
}

// The jianfan region as the picture loader fills it from the two files.
inline std::string jianfan_image(std::string_view code_rows, std::string_view rules) {
  std::string region(kJianfanBytes, '\0');
  for (std::size_t i = 0; i < kLoaderEntries; ++i) {
    region[2 * i] = static_cast<char>(0xA1 + i / kGb2312Cols);
    region[2 * i + 1] = static_cast<char>(0xA1 + i % kGb2312Cols);
  }
  region.replace(kCodeFileOffset, std::min(code_rows.size(), kCodeFileReadLimit),
                 code_rows.substr(0, kCodeFileReadLimit));
  region.replace(kJianfanRulesOffset, std::min(rules.size(), kMaxRulesText), rules.substr(0, kMaxRulesText));
  return region;
}

}  // namespace traditional
