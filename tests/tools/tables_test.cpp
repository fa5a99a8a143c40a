// The symbol, soft-keyboard, emoji and short-text tables.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tools/source/gbk_map.h"
#include "tools/tables/emoji_select.h"
#include "tools/tables/short_text_content.h"
#include "tools/tables/short_texts.h"
#include "tools/tables/softkey_layout.h"
#include "tools/tables/softkey_pages.h"
#include "tools/tables/symbol_table.h"

namespace {

// Checks fixed-layout tables by packing small inputs and reading them at the offsets a reader
// would use, then checks the shipped content against the limits of those layouts. Pages and keys
// count differently from place to place: the page arrays start at 0, while the softkey and emoji
// offset functions number pages from 1. The short texts are variable-length records instead, found
// by their code between separators.
TEST(SoftkeyTable, EntriesLieWhereTheKeyPathReadsThem) {
  SymbolPages pages{};
  pages[0][0] = make_gb(0xA3, 0xAC);  // ， on page 1, key 0
  pages[9][39] = make_gb(0xA1, 0xA2);  // 、 on page 10, key 39
  pages[10][0] = 0x2660;               // ♠ on page 11, key 0
  pages[11][39] = 0x2205;              // ∅ on page 12, key 39
  const std::string table = pack_softkey_table(pages);
  // 232 bytes come before the pages, and 12 pages of 40 two-byte entries add 960.
  ASSERT_EQ(table.size(), 1192u);
  EXPECT_EQ(table.substr(0, 40), std::string(kKeyCharacters));
  // The key path reads page p, key j at (p - 1) * 80 + 232 + 2j.
  EXPECT_EQ(table.substr(232, 2), "\xA3\xAC");
  // (10 - 1) * 80 + 232 + 2 * 39 = 1030, the last GB entry; the Unicode pages start right after it
  // at 1032.
  EXPECT_EQ(symbol_entry_offset(10, 39), 1030u);
  EXPECT_LT(symbol_entry_offset(10, 39), kFirstUnicodeEntry) << "page 10 must still be GB";
  EXPECT_EQ(table.substr(1030, 2), "\xA1\xA2");
  EXPECT_EQ(symbol_entry_offset(11, 0), kSoftkeyTextOffset);
  EXPECT_EQ(read_u16(table, 1032), 0x2660);
  EXPECT_EQ(read_u16(table, 1190), 0x2205);
  // "softkey.txt" repeats what it is read over.
  EXPECT_EQ(softkey_text_part(table), table.substr(1032, 100));
  // The text part needs bytes 1032 to 1131, so a table cut at 1100 must be refused and not give a
  // shorter part.
  EXPECT_THROW(softkey_text_part(table.substr(0, 1100)), std::invalid_argument);
}

TEST(SoftkeyTable, ShippedPagesAreFullAndKeysSafe) {
  const SymbolPages pages = build_symbol_pages(GbkMap::get());
  for (int p = 0; p < kSymbolPageCount; ++p)
    for (std::uint16_t v : pages[static_cast<std::size_t>(p)]) EXPECT_NE(v, 0) << "page " << p + 1;
  EXPECT_EQ(pages[0][0], make_gb(0xA3, 0xAC));
  std::set<char> keys(kKeyCharacters.begin(), kKeyCharacters.end());
  // A repeated key character would shrink the set, so equal sizes prove that each position has its
  // own key.
  EXPECT_EQ(keys.size(), kKeyPositions);
  // A paging key that was also a symbol key would have two meanings.
  for (char c : kSoftkeyPagingKeys) EXPECT_EQ(keys.count(c), 0u) << c;
  EXPECT_EQ(kKeyCharacters.substr(10), "qwertyuiopasdfghjkl;zxcvbnm,./");
  EXPECT_EQ(kSymbolLane.size(), kSymbolLaneGroups * kSymbolLaneGroupSize);
}

TEST(EmojiPages, OffsetsFollowTheReader) {
  EXPECT_EQ(emoji_entry_offset(1, 1), kEmojiHeadSize);
  // A page is 40 entries of four bytes, hence the step of 160. Emoji positions within a page count
  // from 1, unlike the softkey keys.
  EXPECT_EQ(emoji_entry_offset(2, 1), kEmojiHeadSize + 160);
  EXPECT_EQ(emoji_entry_offset(31, 40) + 4, kEmojiFileSize);
  EXPECT_LE(kEmojiFileSize, kEmojiFileLimit);
  const std::string file = pack_emoji_pages({0x1F600, 0x1F601});
  ASSERT_EQ(file.size(), kEmojiFileSize);
  EXPECT_EQ(read_u32(file, emoji_entry_offset(1, 2)), 0x1F601u);
  // Slots beyond the given emoji are filled with zero.
  EXPECT_EQ(read_u32(file, emoji_entry_offset(1, 3)), 0u);
  // One emoji too many is an error; the list is not cut to fit.
  EXPECT_THROW(pack_emoji_pages(std::vector<std::uint32_t>(kEmojiSlots + 1, 0x1F600)), std::invalid_argument);
}

TEST(EmojiPages, ChoiceKeepsOrderAndSkipsWhatCannotStandAlone) {
  // The set iterates in code point order, which differs from the expected result, and choose_emoji
  // can just ask for membership. The order must therefore come from its own list.
  const std::set<std::uint32_t> font = {0x1F600, 0x1F601, 0x1F1E8, 0x1F3FB, 0x1F300,
                                        0x2764,  0x263A,  0x0023, 0x2B50};
  const auto has = [&](std::uint32_t cp) { return font.count(cp) != 0; };
  // Faces before nature, default emoji before text emoji; no flag letters,
  // skin tones or keycap bases; nothing the font lacks.
  EXPECT_EQ(choose_emoji(has, 100),
            (std::vector<std::uint32_t>{0x1F600, 0x1F601, 0x1F300, 0x2B50, 0x2764, 0x263A}));
  // The limit cuts the ordered choice, so the first two faces remain.
  EXPECT_EQ(choose_emoji(has, 2), (std::vector<std::uint32_t>{0x1F600, 0x1F601}));
  EXPECT_TRUE(choose_emoji([](std::uint32_t) { return false; }, 10).empty());
}

TEST(SymbolTable, SymbolsNeverEndThePagesEarly) {
  const std::vector<GbChar> symbols = special_symbols(GbkMap::get());
  ASSERT_GE(symbols.size(), 600u);
  EXPECT_LE(symbols.size(), kSymbolTableEntries);
  EXPECT_EQ(symbols[0], make_gb(0xA1, 0xA2));
  for (GbChar c : symbols) {
    // A reader takes a value up to kSymbolTableEnd as the end, so one such symbol would hide those
    // after it.
    EXPECT_GT(c, kSymbolTableEnd);
    EXPECT_NE(c, make_gb(0xA1, 0xA1)) << "the ideographic space is no symbol to pick";
  }
  const std::string table = pack_symbol_table(symbols);
  ASSERT_EQ(table.size(), kSymbolTableSize);
  EXPECT_EQ(table.substr(0, 2), "\xA1\xA2");
  EXPECT_EQ(read_u16(table, 2 * symbols.size()), 0) << "the end of the symbols";
  // A GBK symbol with a low trail byte would read as the end of the table.
  EXPECT_THROW(pack_symbol_table({make_gb(0xA8, 0x40)}), std::invalid_argument);
}

TEST(ShortTexts, RecordsRoundTripAndAppendedOnesStayVisible) {
  const std::vector<ShortText> records = {{"ab", "first text of twenty+"}, {"c1", "second text, long enough"}};
  std::string table = pack_short_texts(records);
  // The table opens with a separator line of 13 dollar signs and CR LF, before the first record.
  EXPECT_EQ(table.substr(0, 15), "$$$$$$$$$$$$$\r\n");
  std::vector<ShortText> back = parse_short_texts(table);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].code, "c1");
  EXPECT_EQ(back[1].text, "second text, long enough");
  // The data manager's editor appends a record at the end of the file.
  table += "zz\r\nadded by the user later on";
  // The closing separator completes the appended record. The packed table already ends where a new
  // code may begin, so nothing is put in front of zz.
  table += kShortTextSeparator;
  back = parse_short_texts(table);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(find_short_text(table, "zz"), "added by the user later on");
  // A code must be typed whole; an end mark hides everything after it.
  EXPECT_FALSE(find_short_text(table, "a"));
  // A longer input does not match on its beginning either.
  EXPECT_FALSE(find_short_text(table, "abc"));
  // Three dollar signs are enough to separate records here, so the parser does not insist on the
  // run of 13 that the packer writes.
  EXPECT_EQ(parse_short_texts("$$$\r\nab\r\ntext one is here now$$$\r\n##zz\r\nhidden text is here$$$").size(), 1u);
}

TEST(ShortTexts, ProblemsAreFound) {
  // Codes have 2 to 4 lower-case letters or digits, and texts 20 to 2000 bytes. The rows at 19,
  // 20, 2000 and 2001 pin both limits. The last two texts are long enough, so it is the dollar
  // sign and the leading line break that fail them.
  const struct {
    ShortText record;
    bool sound;
  } cases[] = {
      {{"ab", std::string(20, 'x')}, true},
      {{"a9z0", std::string(2000, 'x')}, true},
      {{"a", std::string(20, 'x')}, false},
      {{"abcde", std::string(20, 'x')}, false},
      {{"aB", std::string(20, 'x')}, false},
      {{"ab", std::string(19, 'x')}, false},
      {{"ab", std::string(2001, 'x')}, false},
      {{"ab", "costs $5 and more than that"}, false},
      {{"ab", "\nstarts with a line break"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(short_text_problem(c.record).empty(), c.sound) << c.record.code;
}

TEST(ShortTexts, ShippedTextsAreSoundGbText) {
  std::set<std::string_view> codes;
  for (const ShortTextSource& s : kShortTextSources) {
    // The limits are checked on the GBK form, where a Chinese character takes two bytes, not on
    // the UTF-8 source.
    const auto gb = utf8_to_gbk_strict(s.text);
    ASSERT_TRUE(gb) << s.code;
    EXPECT_EQ(short_text_problem({std::string(s.code), *gb}), "") << s.code;
    // insert reports false for a code already present, which catches duplicates.
    EXPECT_TRUE(codes.insert(s.code).second) << s.code;
    // Stricter than short_text_problem, which accepts digits in a code.
    for (char c : s.code) EXPECT_TRUE(c >= 'a' && c <= 'z') << "digits would shadow numbers: " << s.code;
  }
}

}  // namespace
