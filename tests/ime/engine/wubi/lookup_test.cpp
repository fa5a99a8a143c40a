// Character lookup: order lists, code lengths, the universal key, capitals,
// one key, the fill mark, Extension A and the hard-to-code list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ime/engine/pinyin/pyjm.h"
#include "ime/engine/wubi/wubi_lookup.h"
#include "ime/engine/wubi/wubi_fixture.h"

namespace {

using Items = std::vector<std::string>;

// Checks the Wubi character lookups against a small hand-built table, so that expected lists can
// be worked out from the codes stored here. A test types keys into the shared key state, calls a
// lookup and reads back the items written to hzcbuf. In a code's flag byte, 0x20, 0x40 and 0x80
// list the character under two, three and four letters. wbjs and wbdz add to what hzcbuf already
// holds, so it is emptied between runs, and the base SetUp has to run before codes are stored.
class WubiLookupTest : public WubiFixture {
 protected:
  void SetUp() override {
    WubiFixture::SetUp();
    // 0xE0 is 0x20, 0x40 and 0x80 together, so 工 answers to aa, aaa and aaaa.
    set_code("工", "aaaa", 0xE0);
    set_code("式", "aaad", 0x20);  // listed under two letters only
    set_code("节", "abj", 0x40);   // three letters only
    set_code("芭", "acb", 0x80);   // four letters only
    set_code("苛", "adsk", 0xA0);  // two and four
    set_order({"工", "式", "节", "芭", "苛"});
  }
};

// For azzz only the 0x80 flag counts: 工, 芭 and 苛 have it, 式 and 节 do not. The code of 芭 has three
// letters, so the fourth place of its hint is a blank.
TEST_F(WubiLookupTest, CodeLengthFlagsAndOrder) {
  struct Case {
    const char* keys;
    int hints;
    Items expected;
  } cases[] = {
      {"aa", 0, {"|工", "|式"}},
      {"ab", 0, {}},              // 节 is listed under three letters only
      {"abj", 0, {"|节"}},
      {"ad", 0, {"|苛"}},
      {"adsk", 1, {"adsk|苛"}},
      {"az", 1, {"aa|工", "aa|式", "ad|苛"}},  // the universal key shows the real letter
      {"azzz", 1, {"aaaa|工", "acb |芭", "adsk|苛"}},
      {"q", 0, {}},              // one key goes to the one-letter list
      {"aaaaa", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    hzcbuf[0] = '\0';
    szsj1.code_hints = static_cast<std::uint8_t>(c.hints);
    const int n = static_cast<int>(std::strlen(c.keys));
    // The list length is stored in bytes but passed in characters of two bytes each: the five
    // characters here are ten bytes.
    const int count = wbjs(table(), c.keys, n, block() + lmmem0.gbchars_off, static_cast<int>(lmmem0.gbchars_len / 2), 0);
    EXPECT_EQ(items(), c.expected);
    EXPECT_EQ(count, static_cast<int>(c.expected.size()));
    // The count is the same although wbjs has just put these items into hzcbuf, so wbjscm must not
    // leave out what is already listed.
    EXPECT_EQ(wbjscm(table(), c.keys, n, block() + lmmem0.gbchars_off, static_cast<int>(lmmem0.gbchars_len / 2), 0),
              count);
  }
}

TEST_F(WubiLookupTest, OrderListWalkedOverItsStatedLengthSkippingNonGbk) {
  // Entries that are no GBK code sit in the list; a matching character lies
  // just past the stated length.
  set_order({"工", "式"});
  char* list = block() + lmmem0.gbchars_off;
  const unsigned char junk[] = {0xFF, 0xFF, 0x41, 0x00, 0xB0, 0x7F};
  std::vector<char> with_junk(list, list + 4);
  // The junk is three whole pairs placed after 工, so 式 still starts on an even offset. The list is
  // now ten bytes long: 工, FFFF, 4100, B07F, 式.
  with_junk.insert(with_junk.begin() + 2, junk, junk + sizeof junk);
  std::memcpy(list, with_junk.data(), with_junk.size());
  // 苛 has the code ad under two letters and would match az, so a walk that ran one pair too far
  // would return 3.
  set_bytes(list + with_junk.size(), gb("苛"));
  lmmem0.gbchars_len = static_cast<std::uint32_t>(with_junk.size());
  type("az");
  EXPECT_EQ(wbdz(table(), block()), 2);
  EXPECT_EQ(items(), (Items{"|工", "|式"}));
}

TEST_F(WubiLookupTest, AdditionalRecordsFollowTheOrderList) {
  unsigned char* record = reinterpret_cast<unsigned char*>(table()) + kWbRecordsAt;
  pack("aa", 0x20, record);
  set_bytes(reinterpret_cast<char*>(record) + 3, gb("戈"));
  // A record takes five bytes, three of packed code and two of character, so the second one starts
  // at 5 and its character is at bytes 8 and 9.
  pack("aa", 0x20, record + 5);
  record[8] = 'x';  // not a character: never listed
  record[9] = 'y';
  type("aa");
  EXPECT_EQ(wbdz(table(), block()), 3);
  EXPECT_EQ(items(), (Items{"|工", "|式", "|戈"}));
}

TEST_F(WubiLookupTest, GbkListOnlyWithAllCharactersOrACapital) {
  set_code("丂", "aaxx", 0x20);
  set_order({"丂"}, true);
  type("aa");
  EXPECT_EQ(wbdz(table(), block()), 2);
  szsj1.all_gb18030_characters = 1;
  hzcbuf[0] = '\0';
  EXPECT_EQ(wbdz(table(), block()), 3);
  EXPECT_EQ(items(), (Items{"|工", "|式", "|丂"}));

  szsj1.all_gb18030_characters = 0;
  hzcbuf[0] = '\0';
  // A capital among the keys turns the search to the GBK list alone: 工 and 式 drop out even with
  // the setting off, and gbkinbuf receives the keys in lower case.
  type("aA");
  EXPECT_EQ(wbdz(table(), block()), 1);
  EXPECT_EQ(items(), (Items{"|丂"}));
  EXPECT_STREQ(gbkinbuf, "aa");
}

TEST_F(WubiLookupTest, OneKey) {
  set_bytes(block() + lmmem0.pinyin_off + 0x18F00, gb("a工式\r\nb了子\r\n"));
  hzcbuf[0] = '\0';
  // An item is a digit giving the hint length, the hint, the text and a blank. This one has no
  // hint, and its 式 must not be added again from the line for a.
  set_bytes(hzcbuf, gb("0式 "));
  type("a");
  EXPECT_EQ(wbdz(table(), block()), 1) << "式 is listed already";
  EXPECT_EQ(items(), (Items{"|式", "|工"}));
  EXPECT_EQ(lumo.keys[276], 'a');

  // No line for the letter: the key-name character alone.
  hzcbuf[0] = '\0';
  // This also wipes the line for b, which would have offered 子 as well.
  std::memset(block() + lmmem0.pinyin_off + 0x18F00, 0, 768);
  type("b");
  EXPECT_EQ(wbdz(table(), block()), 1);
  EXPECT_EQ(items(), (Items{"b|了"}));
}

TEST_F(WubiLookupTest, FillMark) {
  for (std::size_t filled : {std::size_t{3449}, std::size_t{3450}}) {
    SCOPED_TRACE(filled);
    std::memset(hzcbuf, 'x', filled);
    hzcbuf[filled] = '\0';
    // The mark is tested before each item. From 3449 bytes 工 is added and carries the text past
    // 3450, so 式 is refused although it matches aa too.
    const int count = wbjs(table(), "aa", 2, block() + lmmem0.gbchars_off, 5, 0);
    EXPECT_EQ(count, filled < 3450 ? 1 : 0);
  }
  // Never past the buffer, whatever the mark.
  std::memset(hzcbuf, 'x', kCandidateBufferSize - 3);
  // Three bytes are left, while the shortest item needs four: the digit, two bytes of text and the
  // blank.
  hzcbuf[kCandidateBufferSize - 3] = '\0';
  EXPECT_EQ(wbjs(table(), "aa", 2, block() + lmmem0.gbchars_off, 5, 0), 0);
  EXPECT_EQ(candidates_.back(), '\0');
}

TEST_F(WubiLookupTest, ExtensionA) {
  unsigned char* ext = reinterpret_cast<unsigned char*>(block() + lmmem0.uwb_off);
  // Entries are three bytes each and carry no character: entry k stands for code point 0x3400 + k,
  // so entry 5 is 0x3405.
  pack("aa", 0x20, ext + 3 * 5);
  pack("aab", 0x20, ext + 3 * 9);
  pack("ab", 0x20, ext + 3 * 10);
  lmmem0.uwb_len = 3 * 11;
  szsj1.code_hints = 1;
  EXPECT_EQ(wb18js(block() + lmmem0.uwb_off, "aa", 2, block()), 0) << "only with all GB18030 characters";
  szsj1.all_gb18030_characters = 1;
  EXPECT_EQ(wb18js(block() + lmmem0.uwb_off, "aa", 2, block()), 2);
  // The item text is 99 for both matches, so only the separate code point array below tells them
  // apart. A zero follows its last entry.
  EXPECT_EQ(items(), (Items{"aa|99", "aa|99"}));
  std::uint16_t points[3];
  std::memcpy(points, block() + lmmem0.uwb_off + kExtensionACodePointsAt, sizeof points);
  EXPECT_EQ(points[0], 0x3405);
  EXPECT_EQ(points[1], 0x3409);
  EXPECT_EQ(points[2], 0);

  // At most 51 matches, even when the table holds more.
  for (int k = 0; k < 80; ++k) pack("aa", 0x20, ext + 3 * k);
  lmmem0.uwb_len = 3 * 80;
  hzcbuf[0] = '\0';
  EXPECT_EQ(wb18js(block() + lmmem0.uwb_off, "aa", 2, block()), 51);
}

TEST_F(WubiLookupTest, HardToCodeList) {
  set_bytes(table() + kWbHardCharsAt, gb("式节") + "\x20");
  set_bytes(hzcbuf, "0old ");
  // Unlike the searches above, this call replaces the list, so the old item is gone. Hints stop at
  // the shortest listed length: aaad with 0x20 shows aa.
  EXPECT_EQ(lmynzb(table()), 2);
  EXPECT_EQ(items(), (Items{"aa|式", "abj|节"}));
}

TEST_F(WubiLookupTest, ItemLookup) {
  set_bytes(hzcbuf, "0" + gb("中国") + " 2ab" + gb("工") + " 1z" + gb("你好") + " ");
  struct Case {
    const char* text;
    int mode;
    int result;
  } cases[] = {
      {"中国", 2, 1}, {"工", 2, 2}, {"你好", 2, 3}, {"中", 2, 0}, {"中国人", 2, 0},
      {"中国", 1, 0}, {"中", 1, 1},
      {"工作", 0, 0},  // mode 0: an item that begins the text is enough
      {"中", 0, 1},    // but the whole item must match
      {"作", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " mode " << c.mode);
    // Modes 1 and 2 return the position of the item counted from 1, or 0 for none. Mode 0 is the
    // other way round: 0 means found and 1 means not found.
    EXPECT_EQ(zccmcl(hzcbuf, gb(c.text).c_str(), c.mode), c.result);
  }
}

TEST_F(WubiLookupTest, LetterLookup) {
  char* list = block() + lmmem0.pinyin_off + kWubiLetterListAt;
  set_bytes(list, gb("a工或其区花黄\r\nb了也\r\n"));
  type("b");
  EXPECT_EQ(pyjm1(list, 2), code_of(gb("了")));
  EXPECT_EQ(std::string(gbks1), gb("了也"));
  type("a");
  EXPECT_EQ(pyjm1(list, 2), code_of(gb("工")));
  // The line for a holds six characters, but gbks1 keeps the first five, so 黄 is missing.
  EXPECT_EQ(std::string(gbks1), gb("工或其区花"));
  type("c");
  EXPECT_EQ(pyjm1(list, 2), 0);
  EXPECT_EQ(pyjm1(list, 0), 0);
}

}  // namespace
