// The encodings of the Wubi data generator: packed codes, how a character's
// codes are stored, the fillers that fix a list's byte sum, and the text
// forms of the Wubi text files.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "tools/wubi/char_lists.h"
#include "tools/wubi/filler_select.h"
#include "tools/wubi/wubi_code.h"
#include "tools/wubi/wubi_text.h"

namespace {

using wubi::Packed;

TEST(WubiCode, PackedEntryLayout) {
  // Letter indexes 11, 2, 26, 9 with all three flags.
  const Packed known{0xE5, 0x8B, 0x49};
  EXPECT_EQ(wubi::unpack_indexes(known), (std::array<unsigned, 4>{11, 2, 26, 9}));

  struct Case {
    const char* code;
    unsigned char flags;
  } cases[] = {{"wqiy", 0xE0}, {"khk", 0x60}, {"aaaa", 0x80}, {"yyyy", 0x80}, {"gx", 0x20}};
  for (const Case& c : cases) {
    const Packed p = wubi::pack_code(c.code, c.flags);
    EXPECT_EQ(p[0] & 0xF0, c.flags) << c.code;
    EXPECT_EQ(wubi::unpack_code(p), c.code);
  }
  // A missing letter is index 0, which ends the code.
  EXPECT_EQ(wubi::unpack_indexes(wubi::pack_code("khk", 0x40))[3], 0u);
  EXPECT_EQ(wubi::letter_index('z'), 0u) << "the universal key is no code letter";
}

TEST(WubiCode, EntryOffsets) {
  EXPECT_EQ(wubi::entry_offset(0xB0, 0xA1), 27478u);
  EXPECT_EQ(wubi::entry_offset(0x81, 0x40), 256u);
  EXPECT_EQ(wubi::entry_offset(0xFE, 0xFE), 256u + 3 * (126 * 191 - 1));
  EXPECT_LT(wubi::entry_offset(0xFE, 0xFE) + 3, wubi::kRecordsAt) << "entries must end before the records";
  for (auto [lead, trail] : {std::pair{0x80, 0x40}, {0x81, 0x3F}, {0x81, 0x7F}, {0xFF, 0xA1}})
    EXPECT_EQ(wubi::entry_offset(lead, trail), 0u) << lead << " " << trail;
}

TEST(WubiCode, PlanKeepsPrefixesInTheEntryAndTheRestInRecords) {
  struct Case {
    std::vector<std::string> codes;
    std::string full;
    unsigned char main_flags;
    std::vector<wubi::Listing> extra;
  } cases[] = {
      // Short codes are prefixes of the full code; the one-letter code
      // belongs to the key table.
      {{"w", "wq", "wqi", "wqiy"}, "wqiy", 0xE0, {}},
      {{"k", "kh", "khk"}, "khk", 0x60, {}},
      // A three-letter code that is no prefix of the full code.
      {{"gxf", "gxgi"}, "gxgi", 0x80, {{"gxf", 0x40}}},
      // A second full code takes its own prefixes along.
      {{"abcd", "efgh", "ef", "ab"}, "abcd", 0xA0, {{"efgh", 0xA0}}},
  };
  for (const Case& c : cases) {
    const wubi::CodePlan plan = wubi::plan_codes(c.codes, c.full);
    EXPECT_EQ(plan.main.code, c.full);
    EXPECT_EQ(plan.main.flags, c.main_flags) << c.full;
    ASSERT_EQ(plan.extra.size(), c.extra.size()) << c.full;
    for (std::size_t i = 0; i < c.extra.size(); ++i) {
      EXPECT_EQ(plan.extra[i].code, c.extra[i].code);
      EXPECT_EQ(plan.extra[i].flags, c.extra[i].flags);
    }
  }
}

TEST(Fillers, ReachEveryTargetBetweenTheExtremes) {
  // Byte sums 10 to 16 without gaps, two of them twice.
  const std::vector<std::uint16_t> pool{0x0505, 0x0605, 0x0606, 0x0706, 0x0707, 0x0807,
                                        0x0808, 0x0506, 0x0607};
  const unsigned long lowest = 10 + 11 + 11, highest = 16 + 15 + 14;
  for (unsigned long target = lowest; target <= highest; ++target) {
    const std::vector<std::uint16_t> chosen = wubi::choose_fillers(pool, 3, target);
    EXPECT_EQ(chosen.size(), 3u);
    EXPECT_EQ(std::set<std::uint16_t>(chosen.begin(), chosen.end()).size(), 3u) << "distinct while the pool lasts";
    EXPECT_EQ(wubi::byte_sum(chosen), target);
  }
  EXPECT_THROW(wubi::choose_fillers(pool, 3, lowest - 1), std::runtime_error);
  EXPECT_THROW(wubi::choose_fillers(pool, 3, highest + 1), std::runtime_error);
  EXPECT_THROW(wubi::choose_fillers(pool, 0, 5), std::runtime_error);
}

TEST(Fillers, GappyPoolsGiveAnExactSumOrAnError) {
  // Byte sums 10, 20 and 30: many targets cannot be met at all.
  const std::vector<std::uint16_t> pool{0x0505, 0x0A0A, 0x0F0F, 0x0505, 0x0A0A};
  std::size_t found = 0;
  for (unsigned long target = 30; target <= 80; ++target) {
    try {
      EXPECT_EQ(wubi::byte_sum(wubi::choose_fillers(pool, 3, target)), target);
      ++found;
    } catch (const std::runtime_error&) {
    }
  }
  EXPECT_GE(found, 3u) << "40, 50, 60 and 70 are there to be found";
}

TEST(Fillers, MoreFillersThanPoolRepeatEvenly) {
  const std::vector<std::uint16_t> pool{0x0101, 0x0202, 0x0303};
  const std::vector<std::uint16_t> chosen = wubi::choose_fillers(pool, 7, 7 * 4);
  EXPECT_EQ(chosen.size(), 7u);
  EXPECT_EQ(wubi::byte_sum(chosen), 28u);
  for (std::uint16_t c : pool) EXPECT_LE(std::count(chosen.begin(), chosen.end(), c), 3);
}

TEST(OrderList, PaddedToShapeWithEmptyUserDefinedPositions) {
  const std::vector<GbChar> pool = wubi::filler_pool();
  ASSERT_GT(pool.size(), 1800u);
  for (GbChar c : pool) {
    ASSERT_TRUE(wubi::in_user_defined_area(c));
    ASSERT_EQ(GbkMap::get().unicode_of(c), 0u);
  }
  const std::vector<GbChar> chars{make_gb(0xB5, 0xC4), make_gb(0xC1, 0xCB)};  // 的 了
  std::size_t fillers = 0;
  const wubi::OrderListShape shape{200, 200 * 400};
  const std::string list = wubi::build_order_list(chars, shape, pool, fillers);
  ASSERT_EQ(list.size(), 400u);
  EXPECT_EQ(fillers, 198u);
  EXPECT_EQ(list.substr(0, 4), "\xB5\xC4\xC1\xCB");
  unsigned long sum = 0;
  for (char c : list) sum += static_cast<unsigned char>(c);
  EXPECT_EQ(sum, shape.byte_sum);
  EXPECT_THROW(wubi::build_order_list(chars, {1, 1000}, pool, fillers), std::runtime_error);
}

TEST(WubiText, FormsOfTheTextFiles) {
  EXPECT_EQ(wubi::gb_reference(0x3DE6), "&#15846;");
  EXPECT_EQ(wubi::gb_reference(0x20164), "&#55360;&#56676;");
  EXPECT_EQ(wubi::one_letter_line('a', {make_gb(0xB9, 0xA4)}), "a\xB9\xA4\r\n");
  EXPECT_EQ(wubi::dictionary_entry("\xD6\xD0\xB9\xFA"), "\xD6\xD0\xB9\xFA; ");
  EXPECT_EQ(wubi::code_line("ylnu", "&#1;"), "ylnu &#1;\r\n");
}

}  // namespace
