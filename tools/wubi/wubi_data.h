// The Wubi data gathered once from the open dictionary: how each
// character's codes are stored, the one-key characters, and the characters
// in order of use.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/source/gbk_map.h"
#include "tools/source/wubi_source.h"
#include "tools/wubi/usage.h"
#include "tools/wubi/wubi_code.h"

namespace wubi {

struct WubiData {
  // Every GBK character with a code.
  std::map<GbChar, CodePlan> plans;
  // Extension-A characters outside GBK with a code.
  std::map<std::uint32_t, CodePlan> extension_a;
  // The character typed with each code letter alone ('a' first).
  std::array<GbChar, 25> key_names{};
  // Coded characters, most used first: the GB2312 ones, then the others.
  std::vector<GbChar> gb2312_order;
  std::vector<GbChar> gbk_order;
  // How much each coded GBK character is used: its Pinyin dictionary
  // weight, then its Wubi dictionary weight for characters the first
  // leaves level.
  std::map<GbChar, std::pair<long, long>> rank;
};

// Throws std::runtime_error when a code letter has no one-key character.
WubiData build_wubi_data(const WubiSource& source, const Usage& usage);

// The full code (first four letters) of a character in the table; empty
// when it has none.
std::string full_code_of(const WubiData& data, GbChar c);

}  // namespace wubi
