// The ranked candidate buffer read as a list: the reorderings and filters
// of the Pinyin driver take the items out, rearrange them and write them
// back, with each item's priority travelling along, so that a later ranked
// insertion still finds the priorities in step with the items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RankedItem {
  std::string raw;             // the item as it stood: its digit (and hints) and its text
  std::uint16_t priority = 0;  // 0 when the item had no priority entry
  bool ranked = false;
};

// The items of hzcbuf in order; the first datbuf1[0] of them carry their
// priorities.
std::vector<RankedItem> read_ranked_items();
// Writes the items back as item + blank each and sets datbuf1 so that the
// ranked items keep their priorities in order. False (buffer untouched)
// when the items would not fit.
bool write_ranked_items(const std::vector<RankedItem>& items);

// The GB text of an item: from its first byte above 0x80 on.
std::string_view item_gb_text(std::string_view raw);
// Number of GB characters (a byte above 0x80 followed by one above 0x3F)
// in text; other bytes are passed over.
std::size_t gb_character_count(std::string_view text);
