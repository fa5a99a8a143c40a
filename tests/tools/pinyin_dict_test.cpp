// The encodings of the Pinyin dictionary generator: syllable codes and the
// blocks they file a phrase under, weights, the dictionary and professional
// phrase file layouts, the character tables and the code lines.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/scrambler.h"
#include "tools/pinyin_dict/character_tables.h"
#include "tools/pinyin_dict/extended_phrases.h"
#include "tools/pinyin_dict/phrase_dictionary.h"
#include "tools/pinyin_dict/symbol_names.h"
#include "tools/pinyin_dict/syllable_tables.h"
#include "tools/source/gbk_map.h"

namespace {

using namespace pinyin_dict;

// value() throws when the text has no GBK form, so a mistyped literal stops the test instead of
// comparing empty strings.
std::string gb(const char* utf8) { return utf8_to_gbk_strict(utf8).value(); }
GbChar gbc(const char* utf8) { return gb_char_of(utf8).value(); }

std::uint32_t u32_at(const std::string& s, std::size_t i) {
  // Reads four bytes, low byte first: 04 03 02 01 gives 0x01020304. The cast keeps bytes of 0x80
  // and above from being sign-extended into the higher bits. There is no range check, so i + 3
  // must lie inside s.
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(s[i + k]);
  return v;
}

// Eleven well-formed lines, then three to be skipped: an empty one, one without a code, and one
// whose spelling is too long. Adding a good line changes the count the parsing test expects.
const char kSyllables[] =
    "a oa\r\nan oj\r\nou ob\r\ne oe\r\nzhong v4\r\nchang ih\r\nshi ui\r\nxing x7\r\nhang hh\r\n"
    "lv l5\r\nlve lt\r\n\r\nbroken\r\nwaytoolongspelling12 zz\r\n";

// A raw reading table holding a few characters: code letters less 48.
std::string reading_table(const std::vector<std::pair<GbChar, std::string>>& chars) {
  // Zero bytes stand for "no reading", so a character not listed in chars yields an empty list.
  std::string table(96512, '\0');
  for (const auto& [c, codes] : chars) {
    const long off = reading_offset(c);
    // 'v' (118) is stored as 70 and '4' as 4. Two readings are given as one string: "x7hh" fills
    // the four bytes of an entry. Letters stay below 0x80 this way, which leaves the top bit free.
    for (std::size_t i = 0; i < codes.size(); ++i) table[off + i] = static_cast<char>(codes[i] - 48);
  }
  return table;
}

TEST(PinyinDictSyllables, ParsesTheTableAndSkipsMalformedLines) {
  const SyllableTable t = parse_syllable_table(kSyllables);
  EXPECT_EQ(t.lines.size(), 11u);
  EXPECT_EQ(t.code_of.at("zhong"), "v4");
  EXPECT_EQ(t.text_of.at("oj"), "an");
  EXPECT_EQ(t.code_of.count("broken"), 0u);
  // lüe is "lue" in the Rime data and "lve" in this table.
  EXPECT_EQ(code_of_spelling(t, "lue"), "lt");
  EXPECT_EQ(code_of_spelling(t, "lve"), "lt");
  // Neither "nue" nor "nve" is in the table, and the answer is an empty code rather than an
  // exception.
  EXPECT_EQ(code_of_spelling(t, "nue"), "");
}

TEST(PinyinDictSyllables, ReadingCodesOfTheRawTable) {
  const GbChar zhong = gbc("中"), xing = gbc("行"), none = gbc("丂"), mark = gbc("乂"), an = gbc("安");
  std::string table = reading_table({{zhong, "v4"}, {xing, "x7hh"}, {mark, "v9"}, {an, "aj"}});
  // 'v' is stored as 70 (0x46) and becomes 0xC6 here. The code must still read back as "v4", so
  // the reader has to mask this bit off before adding 48.
  table[reading_offset(zhong)] = static_cast<char>(table[reading_offset(zhong)] | 0x80);  // the flag bit
  EXPECT_EQ(reading_codes(table, zhong), (std::vector<SyllableCode>{"v4"}));
  EXPECT_EQ(reading_codes(table, xing), (std::vector<SyllableCode>{"x7", "hh"}));
  EXPECT_TRUE(reading_codes(table, none).empty());
  EXPECT_TRUE(reading_codes(table, mark).empty()) << "'v9' has no usable reading";
  EXPECT_EQ(reading_codes(table, an), (std::vector<SyllableCode>{"oj"})) << "zero initial compared as 'o'";
  EXPECT_TRUE(reading_codes(table.substr(0, 100), xing).empty()) << "short table";
}

TEST(PinyinDictSyllables, BlocksAndFoldedLetters) {
  const SyllableTable t = parse_syllable_table(kSyllables);
  // A code starting with 'o' is filed under 'o' and also under the first letter of its spelling:
  // "oj" is "an", so it goes to 'o' and 'a'. "ob" is "ou", where both letters are the same, and
  // the block is listed once. Folding turns v, i and u into z, c and s.
  const struct {
    const char* code;
    std::vector<char> blocks;
    char folded;
  } cases[] = {{"v4", {'v'}, 'z'}, {"ih", {'i'}, 'c'}, {"ui", {'u'}, 's'}, {"x7", {'x'}, 'x'},
               {"oj", {'o', 'a'}, 'a'}, {"oe", {'o', 'e'}, 'e'}, {"ob", {'o'}, 'o'}, {"aj", {'o', 'a'}, 'a'}};
  for (const auto& c : cases) {
    EXPECT_EQ(dictionary_blocks(t, c.code), c.blocks) << c.code;
    EXPECT_EQ(folded_letter(t, c.code), c.folded) << c.code;
  }
}

// The entry scanner takes the first byte below 0x40 as the end of the text, so a larger weight
// byte would be read as part of a phrase. Two such bytes hold 64 * 64 values, and 4096 strictly
// rising inputs must use them all: 64 becomes 0x0100 and 900 (14 * 64 + 4) becomes 0x0E04.
TEST(PinyinDictWeights, BothBytesStayBelow0x40AndOrderIsKept) {
  unsigned previous = 0;
  for (unsigned units = 0; units < 64 * 64; ++units) {
    const std::uint16_t w = stored_weight(units);
    ASSERT_LT(w & 0xFF, 0x40u) << units;
    ASSERT_LT(w >> 8, 0x40u) << units;
    if (units > 0) {
      ASSERT_GT(w, previous) << units;
    }
    previous = w;
  }
  EXPECT_EQ(stored_weight(100000), stored_weight(64 * 64 - 1)) << "capped, never wrapped";
  // A phrase with no recorded use still gets one unit, and the most used one gets the maximum.
  EXPECT_EQ(weight_units(0, 1000), 1u);
  EXPECT_EQ(weight_units(1000, 1000), kMaxWeightUnits);
  EXPECT_LT(stored_weight(kMaxWeightUnits) >> 8, kShippedHighLimit) << "room for learning";
  EXPECT_LT(weight_units(10, 1000), weight_units(100, 1000));
}

// A reader that walks the image the way the engine does.
struct ParsedEntry {
  std::string text;
  std::uint16_t weight;
};

// A block starts with its letter twice, followed by five offsets counted from the block's own
// start. Four of them begin the sections 0 to 3, and the fifth, at +18, ends the block. The end of
// a section is therefore the next offset, also for section 3.
std::vector<ParsedEntry> section_entries(const std::string& dict, char letter, int section) {
  const std::uint32_t block = u32_at(dict, 2 + 4 * (letter - 'a'));
  const std::uint32_t from = block + u32_at(dict, block + 2 + 4 * section);
  const std::uint32_t to = block + u32_at(dict, block + 6 + 4 * section);
  std::vector<ParsedEntry> out;
  for (std::size_t i = from; i < to;) {
    // GBK lead and trail bytes are all 0x40 or more, so the scan runs over whole characters and
    // stops at the weight's low byte. It has no bound of its own and relies on each text being
    // followed by a weight.
    std::size_t j = i;
    while (static_cast<unsigned char>(dict[j]) > 0x3F) ++j;
    out.push_back({dict.substr(i, j - i), static_cast<std::uint16_t>(static_cast<unsigned char>(dict[j]) |
                                                                      static_cast<unsigned char>(dict[j + 1]) << 8)});
    i = j + 2;
  }
  return out;
}

TEST(PinyinDictLayout, BlocksSectionsAndWeightOrder) {
  LetterBlocks blocks;
  // Each entry is text, weight units and frequency. The number of characters picks the section:
  // two go to 0, three to 1 and seven to 3. Nothing here has four, so section 2 must come out
  // empty.
  blocks['v' - 'a'] = {{gb("中国"), 10, 5}, {gb("中华人民共和国"), 7, 1}, {gb("知道"), 900, 9},
                       {gb("中文"), 10, 8}, {gb("这个人"), 3, 1}};
  blocks['a' - 'a'] = {{gb("安全"), 20, 1}};
  const std::string dict = build_dictionary(blocks);
  ASSERT_EQ(dict.compare(0, 2, "PY"), 0);
  // 106 is 2 + 4 * 26, the slot after the 26 block offsets. It also lets the loop below treat the
  // end of the file as the "next block" of 'z'.
  EXPECT_EQ(u32_at(dict, 106), dict.size()) << "end offset = file length, which the saver writes";
  // Letters without phrases are checked too: an empty block still has its full header.
  for (int k = 0; k < 26; ++k) {
    const std::uint32_t block = u32_at(dict, 2 + 4 * k);
    EXPECT_EQ(dict[block], 'A' + k);
    EXPECT_EQ(dict[block + 1], 'A' + k) << "the structure check wants the letter twice";
    EXPECT_EQ(u32_at(dict, block + 2), kBlockHeaderSize);
    EXPECT_EQ(block + u32_at(dict, block + 18), u32_at(dict, 2 + 4 * (k + 1))) << "block end = next block";
  }
  const auto two = section_entries(dict, 'v', 0);
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(two[0].text, gb("知道"));
  EXPECT_EQ(two[1].text, gb("中文")) << "equal weights: the more frequent first";
  EXPECT_EQ(two[2].text, gb("中国"));
  EXPECT_EQ(two[0].weight, stored_weight(900));
  EXPECT_EQ(section_entries(dict, 'v', 1).size(), 1u);
  EXPECT_TRUE(section_entries(dict, 'v', 2).empty());
  EXPECT_EQ(section_entries(dict, 'v', 3).at(0).text, gb("中华人民共和国"));
  EXPECT_EQ(section_entries(dict, 'a', 0).at(0).text, gb("安全"));
}

TEST(PinyinDictLayout, RejectsEntriesAScannerWouldMisread) {
  // A lone character, plain ASCII, and an ASCII letter between two characters. Each must make the
  // whole build throw, not be dropped quietly.
  for (const std::string& bad : {gb("中"), std::string("ab"), gb("中") + "a" + gb("国")}) {
    LetterBlocks blocks;
    blocks[0] = {{bad, 1, 1}};
    EXPECT_THROW(build_dictionary(blocks), std::invalid_argument);
  }
}

TEST(PinyinDictExtended, HeaderOffsetsAndScrambledSections) {
  std::array<std::vector<std::string>, 26> sections;
  // The file is chosen by the first syllable and the section by the second: 找工作 (zhao gong zuo) is
  // in file 'z', section 'g'.
  sections['g' - 'a'] = {gb("找工作"), gb("中国网")};
  sections['h' - 'a'] = {gb("最好是")};
  const ExtendedFile file = build_extended_file('z', sections);
  const std::string& f = file.bytes;
  EXPECT_EQ(file.phrases, 3u);
  EXPECT_EQ(f.substr(0, 4), "zCKZ");
  EXPECT_EQ(f.substr(116, 4), "zCKZ");
  EXPECT_EQ(u32_at(f, 4), kExtHeaderSize);
  // Section offsets start at byte 4, so slot 26, at 4 + 4 * 26 = 108, closes the last section. The
  // file length is stored again at 112, before the repeated mark.
  EXPECT_EQ(u32_at(f, 108), f.size());
  EXPECT_EQ(u32_at(f, 112), f.size());
  for (int k = 0; k < 26; ++k) {
    const std::uint32_t from = u32_at(f, 4 + 4 * k), to = u32_at(f, 8 + 4 * k);
    std::string section = f.substr(from, to - from);
    // The reader restores a section only when it does not start with its letter.
    ASSERT_NE(section[0], 'a' + k) << "stored scrambled";
    // Restores the copy in place. Sections are scrambled separately, so the call must get exactly
    // one section from its first byte.
    lmfilejm1(section.data(), section.size());
    // A section without phrases still holds its letter and a blank.
    std::string expected{static_cast<char>('a' + k), ' '};
    for (const std::string& w : sections[k]) expected += w + " ";
    EXPECT_EQ(section, expected);
  }
}

TEST(PinyinDictExtended, FullSectionDropsWhatDoesNotFit) {
  std::array<std::vector<std::string>, 26> sections;
  const std::string word = gb("中国人民");  // 8 bytes and a blank
  // At nine bytes a phrase, at most kExtMaxSection / 9 can fit, so ten or more must be dropped
  // whatever the limit is. Phrases written and dropped must add up to those given.
  sections[0].assign(kExtMaxSection / 9 + 10, word);
  const ExtendedFile file = build_extended_file('a', sections);
  EXPECT_GT(file.dropped, 0u);
  EXPECT_EQ(file.phrases + file.dropped, sections[0].size());
  EXPECT_LE(u32_at(file.bytes, 8) - u32_at(file.bytes, 4), kExtMaxSection);
  EXPECT_TRUE(has_extended_file('z'));
  EXPECT_FALSE(has_extended_file('v')) << "zh phrases are filed under z";
}

TEST(PinyinDictCharacterTables, SyllableRecordsAndFrequentCharacters) {
  // The builder wants exactly kSyllableRecords records, so the unused ones are filled with a code
  // and no characters. One record fewer throws, as checked below.
  std::vector<SyllableRecent> records(kSyllableRecords, SyllableRecent{"oa", {}});
  records[0] = {"v4", {gbc("中"), gbc("种"), gbc("重")}};
  records[1] = {"x7", {gbc("行")}};
  const std::string table = build_syllable_recent(records);
  ASSERT_EQ(table.size(), kSyllableTableSize);
  EXPECT_EQ(table.substr(0, 6), "v4" + gb("中") + gb("种")) << "two slots only";
  EXPECT_EQ(table.substr(6, 6), "x7" + gb("行") + "  ") << "an empty slot starts below 0x80";
  EXPECT_EQ(table.substr(12, 6), "oa    ");
  // The table ends with six zero bytes, the size of one more record.
  EXPECT_EQ(table.substr(kSyllableRecords * 6), std::string(6, '\0'));
  records.pop_back();
  EXPECT_THROW(build_syllable_recent(records), std::invalid_argument);

  const std::vector<GbChar> many(2000, gbc("的"));
  EXPECT_EQ(build_frequent_chars(many).size(), kFrequentCharsSize);
  // A short list is not padded to kFrequentCharsSize: two characters give four bytes.
  EXPECT_EQ(build_frequent_chars({gbc("的"), gbc("一")}), gb("的一"));
}

TEST(PinyinDictCodeLines, PairedMarksOpeningFirstAndLinesReadable) {
  // The engine swaps the first two candidates of these codes after an
  // opening mark was typed: they must be the opening, then the closing mark.
  const std::pair<const char*, std::string> pairs[] = {{"smh", "\xA1\xB6\xA1\xB7"}, {"yh", "\xA1\xB0\xA1\xB1"},
                                                       {"syh", "\xA1\xB0\xA1\xB1"}, {"dyh", "\xA1\xAE\xA1\xAF"},
                                                       {"fkh", "\xA3\xDB\xA3\xDD"}};
  // A code added to kPairedMarkCodes without its marks here fails at this line.
  ASSERT_EQ(std::size(pairs), std::size(kPairedMarkCodes));
  for (const auto& [code, marks] : pairs) {
    // Takes the first two entries of the code in table order, so reordering kSymbolNames can break
    // a pair. The counter moves only on entries of this code, because && tests the code first.
    std::string first_two;
    int seen = 0;
    for (const SymbolName& s : kSymbolNames)
      if (std::string(s.code) == code && seen++ < 2) first_two += gb(s.utf8);
    EXPECT_EQ(first_two, marks) << code;
  }
  for (const SymbolName& s : kSymbolNames) {
    EXPECT_TRUE(utf8_to_gbk_strict(s.utf8).has_value()) << s.code;
    EXPECT_TRUE(usable_code(s.code)) << s.code;
  }
  EXPECT_FALSE(usable_code("a")) << "one key never reaches the table";
  EXPECT_FALSE(usable_code("ab1"));
  EXPECT_TRUE(usable_code("%ab"));
  // The text after the blank is written as given, so a character reference such as &#13319; passes
  // through unchanged.
  EXPECT_EQ(format_code_lines({{"smh", gb("《")}, {"an", "&#13319;"}}), "smh " + gb("《") + "\r\nan &#13319;\r\n");
}

}  // namespace
