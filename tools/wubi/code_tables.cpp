/*
 * Packs the codes of WubiData into two binary images. Both builders start from a zero-filled
 * string of final size and write at computed offsets, so an entry that is not written stays zero
 * and reads as no code. The additional records are the exception: they are appended one after
 * another through a running offset.
 */
#include "tools/wubi/code_tables.h"

#include <stdexcept>

namespace wubi {
namespace {

void put_packed(std::string& out, std::size_t at, const Packed& p) {
  for (std::size_t k = 0; k < p.size(); ++k) out[at + k] = static_cast<char>(p[k]);
}

void put_key_table(std::string& out, const WubiData& data) {
  out[kUniversalKeyAt] = kUniversalKey;
  out[kLetterCountAt] = static_cast<char>(kCodeLetters.size());
  out[kPromptKeyAt] = kPromptKey;
  // A character without a code yields letter 0 as its first letter, which
  // no typed key equals.
  out[kLetterOfIndexZeroAt] = 0;
  for (std::size_t i = 0; i < kCodeLetters.size(); ++i) {
    out[kLettersAt + i] = kCodeLetters[i];
    out[kKeyNamesAt + 2 * i] = static_cast<char>(gb_lead_of(data.key_names[i]));
    out[kKeyNamesAt + 2 * i + 1] = static_cast<char>(gb_trail_of(data.key_names[i]));
  }
}

}  // namespace

// The counts are added to, not reset, and counts.records also enforces the record limit, so the
// caller must pass a zeroed structure.
std::string build_code_table(const WubiData& data, CodeTableCounts& counts) {
  std::string out(kCodeTableFileSize, '\0');
  put_key_table(out, data);
  std::size_t record_at = kRecordsAt;
  for (const auto& [gb, plan] : data.plans) {
    const std::size_t at = entry_offset(gb_lead_of(gb), gb_trail_of(gb));
    // Offset 0 means that the character has no slot; it is skipped with its extra codes and
    // counted nowhere.
    if (at == 0) continue;
    put_packed(out, at, pack_code(plan.main.code, plan.main.flags));
    ++counts.coded;
    if (!is_gb2312(gb)) {
      counts.dropped_extra += plan.extra.size();
      continue;
    }
    for (const Listing& extra : plan.extra) {
      // Tested before writing, so exactly kMaxRecords records are accepted.
      if (counts.records == kMaxRecords) throw std::runtime_error("too many additional code records");
      put_packed(out, record_at, pack_code(extra.code, extra.flags));
      out[record_at + 3] = static_cast<char>(gb_lead_of(gb));
      out[record_at + 4] = static_cast<char>(gb_trail_of(gb));
      record_at += kRecordSize;
      ++counts.records;
    }
  }
  return out;
}

std::string build_extension_a_table(const WubiData& data, const std::set<std::uint32_t>& left_out,
                                    std::size_t& coded) {
  std::string out(3 * (kExtensionALast - kExtensionAFirst + 1), '\0');
  if (out.size() > kExtensionARoom) throw std::logic_error("Extension-A table larger than its room");
  coded = 0;
  for (const auto& [cp, plan] : data.extension_a) {
    // The entry of a left-out character stays zero but keeps its place, because the offset is
    // computed from the code point.
    if (left_out.count(cp)) continue;
    put_packed(out, 3 * (cp - kExtensionAFirst), pack_code(plan.main.code, plan.main.flags));
    ++coded;
  }
  return out;
}

}  // namespace wubi
