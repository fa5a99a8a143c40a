// The Pinyin table formats: syllable codes, reading-table entries, the key
// files and schemes of the double-Pinyin layouts, the key table and the
// one-letter list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/pinyin_tables/double_pinyin.h"
#include "tools/pinyin_tables/syllables.h"
#include "tools/pinyin_tables/table_formats.h"

namespace {

using namespace pinyin_tables;

TEST(PinyinSyllables, CodesOfInitialAndFinal) {
  // A code is one letter for the initial and one for the final. zh, ch and sh become v, i and u,
  // and a syllable without an initial gets 'o': "zhuang" is "v1", "an" is "oj". The ü of "lv" has
  // its own final, '5', while "yu" keeps 'u'.
  const struct {
    const char* text;
    const char* code;
  } cases[] = {{"zhuang", "v1"}, {"an", "oj"},   {"lv", "l5"}, {"ang", "oh"}, {"ng", "n8"}, {"er", "or"},
               {"chi", "ii"},    {"shi", "ui"},  {"zhi", "vi"}, {"yu", "yu"},  {"jue", "jt"}, {"lue", "lt"},
               {"wang", "wh"},   {"o", "oo"},    {"ou", "ob"},  {"xiong", "xs"}, {"ying", "y7"}, {"guo", "g2"}};
  for (const auto& c : cases) EXPECT_EQ(syllable_code(c.text), c.code) << c.text;
  // "bue" and "zhiang" join a known initial to a known final and are still refused, so membership
  // of the syllable list decides. "lve" must go through table_spelling first, which gives "lue".
  for (const char* not_syllable : {"m", "n", "hm", "bue", "zhiang", "", "lve"})
    EXPECT_EQ(syllable_code(not_syllable), "") << not_syllable;
  EXPECT_EQ(table_spelling("lve"), "lue");
  EXPECT_EQ(table_spelling("nve"), "nue");
}

// The codes serve as keys in both directions, so two syllables with one code would make
// syllable_text return the wrong one for one of them.
TEST(PinyinSyllables, EveryCodeIsUniqueAndReadsBack) {
  std::set<std::string> codes;
  for (const char* s : kSyllables) {
    const std::string code = syllable_code(s);
    ASSERT_EQ(code.size(), 2u) << s;
    EXPECT_TRUE(codes.insert(code).second) << "code of " << s << " used twice";
    EXPECT_EQ(syllable_text(code), s);
  }
  EXPECT_EQ(codes.size(), 412u);
}

TEST(PinyinReadingTable, EntryBytesAreCodeLettersLess48) {
  // 'v' - 48 is 70 and '4' - 48 is 4. An unused second reading stays as two zero bytes.
  EXPECT_EQ(reading_entry({"v4"}), std::string({'v' - 48, '4' - 48, 0, 0}));
  EXPECT_EQ(reading_entry({"x7", "hh"}), std::string({'x' - 48, '7' - 48, 'h' - 48, 'h' - 48}));
  EXPECT_EQ(reading_entry({}), std::string(4, '\0'));
  EXPECT_EQ(reading_entry({"x7", "hh", "ji"}).size(), 4u) << "a third reading has no place";

  // 行 is D0 D0; its entry sits at (lead - 0x81) * 191 + (trail - 0x40).
  const std::uint16_t xing = gb_code(0xD0, 0xD0);
  // 0x7F is not a GBK trail byte, so the second entry must be ignored. The count of zeros below
  // shows it: the four bytes of 行 are all nonzero, and nothing else may be.
  const std::string table = reading_table({{xing, {"x7", "hh"}}, {gb_code(0x81, 0x7F), {"aa"}}});
  ASSERT_EQ(table.size(), kReadingTableSize);
  // (79 * 191 + 144) * 4 = 60932.
  const std::size_t at = ((0xD0 - 0x81) * 191 + (0xD0 - 0x40)) * 4;
  EXPECT_EQ(table.substr(at, 4), reading_entry({"x7", "hh"}));
  EXPECT_EQ(std::count(table.begin(), table.end(), '\0'), static_cast<long>(kReadingTableSize - 4))
      << "only the one valid GBK position is written";
  EXPECT_EQ(table.back(), '\0') << "the loader's conversion marker starts at 0";
}

TEST(PinyinSyllableTable, OneBlankBeforeTheCodeAndWithinTheDataManagersRead) {
  const std::string text = syllable_table_text();
  EXPECT_LE(text.size(), kSyllableTableMax);
  // Searching with the line ends on both sides also rules out a second blank or anything after the
  // code.
  EXPECT_NE(text.find("\r\nzhong v4\r\n"), std::string::npos);
  // rfind from position 0 is a "starts with" test.
  EXPECT_EQ(text.rfind("a oa\r\n", 0), 0u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 412);
}

// The ch, sh, zh keys as the loader reads them: the byte three places after
// each pair among the first 150 bytes, the last one winning.
std::string retroflex_keys(const std::string& text) {
  // Keys are returned in the order ch, sh, zh. A pair that is not found leaves a zero byte, so the
  // comparison with "iuv" fails.
  std::string keys(3, '\0');
  for (std::size_t i = 0; i < 150 && i + 3 < text.size(); ++i) {
    if (text[i + 1] != 'h') continue;
    static constexpr char kLetters[] = "csz";
    // The key is at i + 3, counted from the pair's first letter: in "zh v" that is the v. strchr
    // also finds the terminating zero, so without the text[i] != 0 test a zero byte before an 'h'
    // would give index 3, past the three keys.
    if (const char* p = std::strchr(kLetters, text[i]); p && text[i] != 0) keys[p - kLetters] = text[i + 3];
  }
  return keys;
}

// Final id -> key lines after the header's '*' run.
std::map<char, std::vector<char>> key_lines(const std::string& text) {
  // Holds a list for each final, so that a final placed on two keys shows up as two entries
  // instead of one replacing the other.
  std::map<char, std::vector<char>> keys;
  std::size_t i = text.find('*');
  // i rests on the line feed before the line to be read. Without a '*' both searches give npos,
  // the loop is skipped and the map stays empty.
  i = text.find('\n', i);
  while (i != std::string::npos && i + 3 <= text.size()) {
    const std::size_t end = text.find('\r', i + 1);
    if (end == std::string::npos) break;
    const std::string line = text.substr(i + 1, end - i - 1);
    // A key line is exactly the final's id and its key. Lines of other lengths are passed over.
    if (line.size() == 2) keys[line[0]].push_back(line[1]);
    i = text.find('\n', end);
  }
  return keys;
}

TEST(DoublePinyinLayouts, KeyFilesAsTheLoaderAndTheEditorReadThem) {
  for (const DoublePinyinLayout& layout : kLayouts) {
    SCOPED_TRACE(layout.key_file);
    // final_keys has one key for each final, so a string of the wrong length would leave finals
    // without a key or keys without a final.
    ASSERT_EQ(std::strlen(layout.final_keys), kFinalCount);
    const std::string text = key_file_text(layout);
    EXPECT_LE(text.size(), 298u) << "the layout editor reads 298 bytes";
    EXPECT_EQ(retroflex_keys(text), "iuv");
    const auto keys = key_lines(text);
    EXPECT_EQ(keys.size(), kFinalCount);
    for (const Final& f : kFinals) {
      ASSERT_EQ(keys.count(f.id), 1u) << f.spelling;
      EXPECT_EQ(keys.at(f.id).size(), 1u) << f.spelling << " must sit on exactly one key";
      EXPECT_NE(kLayoutKeys.find(keys.at(f.id)[0]), std::string_view::npos);
    }
  }
}

TEST(DoublePinyinLayouts, SchemesTypeEverySyllableAndTheZeroInitialKeys) {
  for (const DoublePinyinLayout& layout : kLayouts) {
    SCOPED_TRACE(layout.scheme_file);
    const std::vector<SchemeLine> lines = scheme_lines(layout, {{"luo", 10}, {"lo", 1}});
    const std::string text = scheme_text(lines);
    EXPECT_LE(text.size(), 2896u);
    // This layout has one line for each syllable and no extras. The others are not held to that
    // number.
    if (layout.setting == 1) {
      EXPECT_EQ(lines.size(), 412u);
    }
    // The engine takes the first line of two keys.
    std::map<std::pair<char, char>, std::string> first;
    // emplace leaves an existing pair alone, so the first line for two keys stays, as in the
    // engine. Assigning with [] would let the last one win and hide a wrong order.
    for (const SchemeLine& l : lines) {
      EXPECT_EQ(l.final_key, final_key(layout, l.code[1]));
      first.emplace(std::make_pair(l.initial_key, l.final_key), l.syllable);
    }
    // "-" stands for keys without a line, which also keeps front() below from being called on an
    // empty string.
    const auto typed = [&](char k0, char k1) {
      const auto it = first.find(std::make_pair(k0, k1));
      return it == first.end() ? std::string("-") : it->second;
    };
    EXPECT_EQ(typed('v', final_key(layout, '4')), "zhong");
    EXPECT_EQ(typed('l', final_key(layout, '2')), "luo") << "luo comes before lo";
    for (const char* k = layout.a_keys; *k; ++k) EXPECT_EQ(typed('a', *k).front(), 'a') << *k;
    for (const char* k = layout.e_keys; *k; ++k) EXPECT_EQ(typed('e', *k).front(), 'e') << *k;
    const std::size_t shadowed = std::count_if(lines.begin(), lines.end(), [](const SchemeLine& l) { return l.shadowed; });
    EXPECT_EQ(shadowed, 1u) << "only lo shares its keys";
  }
}

TEST(DoublePinyinLayouts, MoreUsedSyllableWinsSharedKeys) {
  const DoublePinyinLayout& ms = kLayouts[2];
  // Returns what l followed by o types. In this layout the finals of "luo" and "lo" share the key
  // o, so the line that comes first decides, and usage must set that order. An empty string means
  // no such line.
  const auto winner = [&](const std::map<std::string, long>& usage) {
    const std::vector<SchemeLine> lines = scheme_lines(ms, usage);
    for (const SchemeLine& l : lines)
      if (l.initial_key == 'l' && l.final_key == 'o') return l.syllable;
    return std::string();
  };
  EXPECT_EQ(winner({{"luo", 10}, {"lo", 1}}), "luo");
  EXPECT_EQ(winner({{"luo", 1}, {"lo", 10}}), "lo");
  const std::vector<SchemeLine> lines = scheme_lines(ms, {});
  EXPECT_TRUE(lines.back().code[0] == 'o' && lines.back().initial_key == 'o') << "extra 'o' lines come last";
  // A line is the two keys, a blank and the syllable code: "a" is typed aa and has the code "oa".
  EXPECT_EQ(lines.front().text(), "aa oa");
}

TEST(PinyinKeyTable, FinalsAtByte48AndTheDefaultKeyFileAt336) {
  const std::string keys = key_file_text(kLayouts[2]);
  const std::string table = key_table_text(keys);
  ASSERT_EQ(table.size(), kKeyTableSize);
  EXPECT_EQ(table.substr(46, 2), "\r\n") << "byte 48 starts a line";
  EXPECT_EQ(table.substr(48, 5), "a a\r\n");
  EXPECT_NE(table.find("\r\niang d\r\n"), std::string::npos);
  EXPECT_EQ(table.substr(kKeyTableKeysFrom, keys.size()), keys);
  // A key file too long for its place must throw, not be cut short or run past the table's fixed
  // size.
  EXPECT_THROW(key_table_text(std::string(400, 'x')), std::length_error);
}

TEST(PinyinLetterList, LetterLinesWithinTheReadBytes) {
  std::map<char, std::vector<std::uint16_t>> letters;
  letters['a'] = {gb_code(0xB0, 0xA1), gb_code(0xB0, 0xAE)};
  // Thirty characters are more than a line may hold, so this line must be cut to ten.
  letters['z'] = std::vector<std::uint16_t>(30, gb_code(0xD6, 0xD0));
  const std::string text = letter_list_text(letters);
  // 'b' has no characters and still gets its line, so the list keeps all 26 letters in order.
  EXPECT_EQ(text.rfind("a\xB0\xA1\xB0\xAE\r\nb\r\n", 0), 0u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 26);
  // 7 bytes for a, 24 bare lines of 3 bytes, and 23 for z: 102 in all.
  EXPECT_EQ(text.size(), (1 + 4 + 2) + 24 * 3 + (1 + 2 * kLetterListPerLetter + 2))
      << "a line takes at most 10 characters";
  EXPECT_LE(text.size(), kLetterListTextSize);
}

}  // namespace
