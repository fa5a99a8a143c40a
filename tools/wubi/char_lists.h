// The character order lists "lumodhz.zvd" (GB2312) and "lmgbkhz.zvd"
// (the rest of GBK): two-byte characters, most used first, padded to their
// full length so that their bytes add up to the sum their reader checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/source/gbk_map.h"
#include "tools/wubi/filler_select.h"

namespace wubi {

struct OrderListShape {
  std::size_t entries;
  unsigned long byte_sum;
};
inline constexpr OrderListShape kGb2312List{6955, 2921017};
inline constexpr OrderListShape kGbkList{16640, 5297648};

// GBK positions of the user-defined areas that hold no character: no code
// and no reading can ever match them.
inline std::vector<GbChar> filler_pool() {
  std::vector<GbChar> pool;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      const GbChar c = make_gb(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      if (in_user_defined_area(c) && GbkMap::get().unicode_of(c) == 0) pool.push_back(c);
    }
  return pool;
}

// The list image: `chars` in order, then fillers from `pool`. `fillers`
// receives their number. Throws std::runtime_error when the characters do
// not fit or the sum cannot be met.
inline std::string build_order_list(const std::vector<GbChar>& chars, OrderListShape shape,
                                    const std::vector<GbChar>& pool, std::size_t& fillers) {
  if (chars.size() > shape.entries) throw std::runtime_error("more characters than the order list holds");
  const unsigned long used = byte_sum(chars);
  if (used > shape.byte_sum) throw std::runtime_error("order list characters exceed its byte sum");
  std::vector<GbChar> list = chars;
  const std::vector<GbChar> pad = choose_fillers(pool, shape.entries - chars.size(), shape.byte_sum - used);
  list.insert(list.end(), pad.begin(), pad.end());
  fillers = pad.size();
  std::string out;
  for (GbChar c : list) {
    out += static_cast<char>(gb_lead_of(c));
    out += static_cast<char>(gb_trail_of(c));
  }
  if (byte_sum(list) != shape.byte_sum) throw std::logic_error("order list byte sum missed");
  return out;
}

}  // namespace wubi
