// The readers of the open data that every generator builds on.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/source/gbk_map.h"
#include "tools/source/pinyin_source.h"
#include "tools/source/wubi_source.h"

namespace {

// Checks the readers against the real data they load, so the expected values are facts about that
// data and the size checks are lower bounds. GbkMap ties Unicode code points to GBK codes, and the
// pinyin and Wubi sources key their characters by those codes. That is why their tests first turn
// a literal into a GbChar with gb_char_of.
TEST(GbkMap, KnownCodesBothWays) {
  const GbkMap& map = GbkMap::get();
  struct Case {
    std::uint32_t cp;
    unsigned char lead, trail;
  } cases[] = {{0x554A, 0xB0, 0xA1}, {0x4E2D, 0xD6, 0xD0}, {0x4E02, 0x81, 0x40}, {0x3000, 0xA1, 0xA1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(map.gb_of(c.cp)) << std::hex << c.cp;
    EXPECT_EQ(*map.gb_of(c.cp), make_gb(c.lead, c.trail));
    EXPECT_EQ(map.unicode_of(make_gb(c.lead, c.trail)), c.cp);
  }
  EXPECT_FALSE(map.gb_of(0x1F600)) << "emoji have no GBK code";
  EXPECT_FALSE(map.gb_of(0x3400)) << "Extension A is outside GBK";
  EXPECT_GT(map.all_codes().size(), 21000u);
  // The literal is split because a hex escape takes in following hex digits: \xD0a would be read
  // as one escape.
  EXPECT_EQ(utf8_to_gbk_strict("中a"), std::string("\xD6\xD0" "a"));
  // One character without a GBK code fails the whole conversion; the convertible 中 before it is
  // not returned alone.
  EXPECT_FALSE(utf8_to_gbk_strict("中\xF0\x9F\x98\x80"));
  EXPECT_EQ(gbk_to_utf8("\xD6\xD0" "a"), "中a");
}

TEST(PinyinSource, TonelessAndCommonReadingsFirst) {
  EXPECT_EQ(toneless("zhōng"), "zhong");
  EXPECT_EQ(toneless("lǜ"), "lv");
  const PinyinSource& s = load_pinyin_source();
  const auto reading = [&](const char* ch) {
    std::vector<std::string> r;
    for (const CharReading& c : s.readings.at(*gb_char_of(ch))) r.push_back(c.reading);
    return r;
  };
  EXPECT_EQ(reading("中")[0], "zhong");
  const auto xing = reading("行");
  EXPECT_EQ(xing[0], "xing");
  // The second reading must be present, but its place after the first is left open.
  EXPECT_NE(std::find(xing.begin(), xing.end(), "hang"), xing.end());
  EXPECT_GT(s.phrases.size(), 30000u);
}

TEST(WubiSource, FullCodesOfCommonCharacters) {
  const WubiSource& s = load_wubi_source();
  const std::pair<const char*, const char*> cases[] = {
      {"你", "wqiy"}, {"好", "vbg"}, {"中", "khk"}, {"国", "lgyi"}, {"工", "aaaa"}};
  for (auto [ch, code] : cases) EXPECT_EQ(full_code(s.char_codes.at(*gb_char_of(ch))), code) << ch;
  for (const auto& [gb, codes] : s.char_codes)
    for (const WubiCode& c : codes) ASSERT_NE(c.code[0], 'z');
  EXPECT_GT(s.phrases.size(), 50000u);
  // The binary searches below rely on this list being sorted.
  const auto unique = unique_four_key_codes(s);
  // 你 and 仰泳 share wqiy; vbgy belongs to 君子一言 alone.
  EXPECT_FALSE(std::binary_search(unique.begin(), unique.end(), "wqiy"));
  EXPECT_TRUE(std::binary_search(unique.begin(), unique.end(), "vbgy"));
}

}  // namespace
