// Phrase codes, the phrase search, user-defined codes with digits and the
// order of one code key's lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ime/engine/wubi/wubi_lookup.h"
#include "ime/engine/wubi/wubi_phrases.h"
#include "ime/engine/wubi/wubi_fixture.h"

namespace {

using Items = std::vector<std::string>;

// Checks how phrases and user-defined codes are found, and in which order wubi_code_lookup joins
// the sources into one list. A phrase has no stored code: it is built from the codes of its
// characters and compared with the typed keys, so SetUp must give codes to the characters used.
// Tests fill the dictionary or user code area, type keys, run one search and compare the items in
// hzcbuf. The searches also read hzcs and the settings in szsj1, which a test sets before the
// call.
class WubiPhrasesTest : public WubiFixture {
 protected:
  void SetUp() override {
    WubiFixture::SetUp();
    // Five characters listed under two letters of abcd, efgh, ijkl, mnop
    // and qrst; two more that share the code letters of the first two.
    set_code("甲", "abcd", 0x20);
    set_code("乙", "efgh", 0x20);
    set_code("丙", "ijkl", 0x20);
    set_code("丁", "mnop", 0x20);
    set_code("戊", "qrst", 0x20);
    set_code("子", "abxx", 0x20);
    set_code("丑", "efyy", 0x20);
  }

  // Replaces the dictionary and then reads its length, in that order. It empties neither hzcbuf
  // nor hzcs, so a caller that searches repeatedly has to do so.
  int search(const std::vector<const char*>& phrases) {
    set_dictionary(phrases);
    return wbckjs(table(), block() + lmmem0.dict_off, static_cast<int>(lmmem0.dict_len));
  }
};

// Two characters give two letters each: ab and ef make abef. Three give one, one and two: a, e,
// ij. From four on, the first three and the last give one each, so with five characters 丁 is
// passed over and 戊 supplies the q of aeiq.
TEST_F(WubiPhrasesTest, PhraseCodeRule) {
  struct Case {
    const char* phrase;
    const char* code;
  } cases[] = {
      {"甲乙", "abef"}, {"甲乙丙", "aeij"}, {"甲乙丙丁", "aeim"}, {"甲乙丙丁戊", "aeiq"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phrase);
    const std::string p = gb(c.phrase);
    char out[4] = {};
    ASSERT_EQ(wbcode1(table(), p.c_str(), static_cast<int>(p.size() / 2), out), 1);
    EXPECT_EQ(std::string(out, 4), c.code);
    type(c.code);
    EXPECT_EQ(czcom1(table(), p.c_str(), static_cast<int>(p.size() / 2), out), 1);
    // Four universal keys fit whatever code the phrase has.
    type("zzzz");
    EXPECT_EQ(czcom1(table(), p.c_str(), static_cast<int>(p.size() / 2), out), 1);
    type("yyyy");
    EXPECT_EQ(czcom1(table(), p.c_str(), static_cast<int>(p.size() / 2), out), 0);
  }
  // A single character has no phrase code: the call returns 0 and must leave the output as it was,
  // which the dashes make visible.
  char out[4] = {'-', '-', '-', '-'};
  const std::string one = gb("甲");
  EXPECT_EQ(wbcode1(table(), one.c_str(), 1, out), 0);
  EXPECT_EQ(out[0], '-');
}

TEST_F(WubiPhrasesTest, CharacterWithoutLengthFlagHasNoSecondLetter) {
  // With no flag set only the first letter u counts. The second place then matches no typed
  // letter, not even its own v, but the universal key still fits, so uzef finds 己乙.
  set_code("己", "uvwx", 0x00);
  struct Case {
    const char* keys;
    Items expected;
  } cases[] = {{"uvef", {}}, {"uxef", {}}, {"uzef", {"|己乙"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    hzcbuf[0] = '\0';
    type(c.keys);
    EXPECT_EQ(search({"己乙"}), static_cast<int>(c.expected.size()));
    EXPECT_EQ(items(), c.expected);
  }
}

// Rule 0 lists all matches, rule 1 fills the list up to two items and rule 2 up to one. Items
// listed earlier count too: rule 1 with one already listed leaves room for 甲乙 only. 乙甲 has the
// code efab and is not a match.
TEST_F(WubiPhrasesTest, DuplicateCodeSetting) {
  struct Case {
    int rule;
    int listed_before;
    Items expected;
  } cases[] = {
      {0, 0, {"|甲乙", "|子丑", "|甲丑"}},
      {1, 0, {"|甲乙", "|子丑"}},
      {1, 1, {"|甲乙"}},
      {1, 2, {}},
      {2, 0, {"|甲乙"}},
      {2, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rule " << c.rule << " listed " << c.listed_before);
    szsj1.duplicate_code_phrases = static_cast<std::uint8_t>(c.rule);
    hzcbuf[0] = '\0';
    // The limit works from this counter and not from the text, so it can be set while hzcbuf is
    // empty.
    hzcs = c.listed_before;
    type("abef");
    EXPECT_EQ(search({"乙甲", "甲乙", "子丑", "甲丑"}), static_cast<int>(c.expected.size()));
    EXPECT_EQ(items(), c.expected);
  }
}

TEST_F(WubiPhrasesTest, PhraseItemsWithHintsAndNoRepeats) {
  szsj1.code_hints = 1;
  set_bytes(hzcbuf, "0" + gb("子丑") + " ");
  type("abef");
  // Three dictionary entries match abef, but 子丑 is already listed and the second 甲乙 repeats the
  // first, so one is new.
  EXPECT_EQ(search({"甲乙", "子丑", "甲乙"}), 1);
  EXPECT_EQ(items(), (Items{"|子丑", "abef|甲乙"}));
}

TEST_F(WubiPhrasesTest, CountOfPhrasesSharingACode) {
  type("qrst");
  set_dictionary({"乙甲", "甲乙", "子丑", "甲丑", "丙丁"});
  const std::string phrase = gb("甲乙");
  // 甲乙, 子丑 and 甲丑 share abef, while 乙甲 is efab and 丙丁 is ijmn. The count is for the code of the
  // given phrase, whatever keys are typed.
  EXPECT_EQ(wbckcmjs(table(), block() + lmmem0.dict_off, static_cast<int>(lmmem0.dict_len), phrase.c_str()), 3);
  EXPECT_EQ(std::string(lumo.keys, 4), "qrst") << "the typed keys are restored";
}

TEST_F(WubiPhrasesTest, UserCodesWithDigits) {
  // A '%' in the code takes the typed digits, which replace the '%' in the text in half-width and
  // full-width form. A single digit adds the Chinese numeral, so 3ab gives three items and 12ab
  // two. The last line has two blanks after ab; they count towards the 250 bytes, which leaves 248
  // x.
  set_user_codes({"%ab 中%国", "% 第%号", "abc 长代码", "ab  " + std::string(300, 'x')});
  struct Case {
    const char* keys;
    Items expected;
  } cases[] = {
      {"12ab", {"|中12国", "|中１２国"}},
      {"3ab", {"|中3国", "|中３国", "|中三国"}},
      {"xab", {}},                 // a letter never stands for the '%'
      {"zab", {"|中%国"}},         // the universal key does, and the text keeps its '%'
      {"42", {"|第42号", "|第４２号"}},
      {"ab", {"|" + std::string(250 - 2, 'x')}},  // the text is cut 250 bytes after the code
      {"12345678901", {}},         // more than ten keys
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    hzcbuf[0] = '\0';
    type(c.keys);
    EXPECT_EQ(zdymjs(block() + lmmem0.zdym_off, static_cast<int>(lmmem0.zdym_len)),
              static_cast<int>(c.expected.size()));
    EXPECT_EQ(items(), c.expected);
  }
}

TEST_F(WubiPhrasesTest, UserCodesSearchTheStandardTablesOnlyWhenAsked) {
  set_user_codes({"ab 用户"});
  // A standard-character line behind the user's lines.
  const std::string standard = gb("ab 标准") + "\r\n\r\n\r\n\xFF\xFF";
  // The length passed below is the same in both calls; it is the setting that brings in this
  // second area at gfhzbcd.
  set_bytes(block() + lmmem0.zdym_off + gfhzbcd, standard);
  type("ab");
  EXPECT_EQ(zdymjs(block() + lmmem0.zdym_off, static_cast<int>(lmmem0.zdym_len)), 1);
  szsj1.all_gb18030_characters = 1;
  hzcbuf[0] = '\0';
  EXPECT_EQ(zdymjs(block() + lmmem0.zdym_off, static_cast<int>(lmmem0.zdym_len)), 2);
  EXPECT_EQ(items(), (Items{"|用户", "|标准"}));
}

class WubiLookupOrderTest : public WubiPhrasesTest {
 protected:
  void SetUp() override {
    WubiPhrasesTest::SetUp();
    // These codes serve phrases as well: 工工 becomes aa and aa, and 式节 becomes aa and ab, the aaab
    // typed in a later test.
    set_code("工", "aaaa", 0xE0);
    set_code("式", "aaad", 0x20);
    set_code("节", "abj", 0x40);
    set_order({"工", "式", "节"});
  }
};

TEST_F(WubiLookupOrderTest, CharactersUserCodesPhrasesThenExtensionA) {
  szsj1.all_gb18030_characters = 1;
  set_user_codes({"aaaa 工作"});
  set_dictionary({"工工", "工作"});
  // The flag 0x80 lists this entry under four letters, to fit the four typed keys, and a length of
  // 3 makes it the only entry.
  pack("aaaa", 0x80, reinterpret_cast<unsigned char*>(block() + lmmem0.uwb_off));
  lmmem0.uwb_len = 3;
  type("aaaa");
  const WubiLookupResult r = wubi_code_lookup(block());
  EXPECT_EQ(items(), (Items{"|工", "|工作", "|工工", "|99"}));
  EXPECT_EQ(hzcs, 4);
  // hz18 counts only the Extension A item, while hzcs counts all four.
  EXPECT_EQ(hz18, 1);
  EXPECT_TRUE(r.order);
  EXPECT_FALSE(r.universal_only);
}

TEST_F(WubiLookupOrderTest, LookAheadWithCodeHints) {
  szsj1.code_hints = 1;
  type("aa");
  const WubiLookupResult r = wubi_code_lookup(block());
  // The look-ahead searches as if a third key followed. 工 is flagged for three letters and comes
  // again as aaa; 式 is flagged for two only.
  EXPECT_EQ(items(), (Items{"aa|工", "aa|式", "aaa|工"}));
  EXPECT_EQ(hzcs, 3);
  EXPECT_FALSE(r.order) << "the look-ahead skips the ordering";
  // The look-ahead must leave the typed keys as they were, or the next key would be added behind a
  // letter nobody typed.
  EXPECT_EQ(lumo.key_count, 2);
  EXPECT_EQ(lumo.keys[2], '\0');
}

TEST_F(WubiLookupOrderTest, UniversalKeyAloneOffersTheLastCommit) {
  bounded_copy(endbuf, sizeof endbuf, gb("你好"));
  type("z");
  const WubiLookupResult r = wubi_code_lookup(block());
  EXPECT_TRUE(r.universal_only);
  EXPECT_EQ(items(), (Items{"z|你好"}));
  EXPECT_EQ(hzcs, 1);
  // endbuf is global and would otherwise carry this text into later tests.
  endbuf[0] = '\0';
}

TEST_F(WubiLookupOrderTest, FourUniversalKeysListTheHardToCodeCharactersFirst) {
  set_bytes(table() + kWbHardCharsAt, gb("节"));
  type("zzzz");
  wubi_code_lookup(block());
  const Items found = items();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], "abj|节");
  // Of the three characters in the order list only 工 has the four-letter flag, so it alone follows
  // the hard-to-code list.
  EXPECT_EQ(found[1], "|工");
}

TEST_F(WubiLookupOrderTest, SingleAutomaticPhraseComesWithTheAddPhraseItem) {
  for (std::uint32_t offset : {lmmem0.memo_off + static_cast<std::uint32_t>(kAutoPhraseCandidatesAt), lmmem0.autocz_off}) {
    SCOPED_TRACE(offset);
    // Both areas are emptied first, so the phrase is found in just the one place under test.
    std::memset(block() + lmmem0.memo_off + kAutoPhraseCandidatesAt, 0, kAutoPhraseCandidatesSize);
    std::memset(block() + lmmem0.autocz_off, 0, kAutoPhraseListSize);
    set_bytes(block() + offset, phrase_list({"式节"}));
    hzcbuf[0] = '\0';
    hzcs = 0;
    aazcbz1 = 0;
    type("aaab");
    const WubiLookupResult r = wubi_code_lookup(block());
    EXPECT_EQ(items(), (Items{"|式节", "|增加词组"}));
    EXPECT_EQ(hzcs, 2);
    EXPECT_EQ(aazcbz1, 1);
    EXPECT_FALSE(r.order);
  }
  // Automatic phrases off: nothing.
  szsj1.auto_phrase = 2;
  hzcbuf[0] = '\0';
  hzcs = 0;
  aazcbz1 = 0;
  type("aaab");
  // The last pass left 式节 in its list, so the empty result comes from the setting and not from
  // missing data.
  wubi_code_lookup(block());
  EXPECT_EQ(hzcs, 0);
}

}  // namespace
