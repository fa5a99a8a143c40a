// The binary Wubi code tables: "cwb.ov1" (key table, a packed code for
// every GBK position and the additional records) and "uwb.zvd" (packed
// codes of Extension A).
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "tools/wubi/wubi_data.h"

namespace wubi {

struct CodeTableCounts {
  std::size_t coded = 0;          // characters with a code in their entry
  std::size_t records = 0;        // additional records written
  std::size_t dropped_extra = 0;  // extra codes of characters outside GB2312 (no record)
};

// The whole "cwb.ov1" image. Additional records are written for GB2312
// characters only: the record search runs with the GB2312 list, so a record
// of another character would offer it even where only GB2312 is wanted.
std::string build_code_table(const WubiData& data, CodeTableCounts& counts);

// The whole "uwb.zvd" image; the characters of `left_out` get no code
// (another table offers them).
std::string build_extension_a_table(const WubiData& data, const std::set<std::uint32_t>& left_out,
                                    std::size_t& coded);

}  // namespace wubi
