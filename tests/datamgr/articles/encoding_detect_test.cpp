/*
 * Feeds byte strings in known encodings to ishzbm0 and checks both results it gives: the encoding
 * constant it returns and the text, which it rewrites in place as GB. Small helpers build the
 * input bytes from literals in a chosen byte order, and the expected GB text comes from lmu8togb.
 * Failure cases check that the bytes stay as they were and that a message is printed. The checks
 * is_utf8, is_gbk and isuncodebm are then tested alone, because the detection cases rest on what
 * they say about the raw bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "datamgr/articles/document_text.h"
#include "datamgr/utilities.h"

namespace datamgr {
namespace {

// Takes its argument by value because lmu8togb converts in place and returns 1 on success. A
// failure is recorded, but the test runs on with whatever the string then holds.
std::string gb(std::string utf8) {
  EXPECT_EQ(lmu8togb(utf8), 1);
  return utf8;
}

// Works on code units, not characters, so surrogates would pass through unpaired and unchecked.
// U+4E2D becomes 2D 4E in little-endian order and 4E 2D in big-endian order.
std::string utf16(std::u16string_view text, bool big_endian) {
  std::string out;
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

std::string utf32(std::u32string_view text, bool big_endian) {
  std::string out;
  for (const char32_t c : text) {
    for (int i = 0; i < 4; ++i) {
      // The first byte out is the top one (shift 24) for big-endian and the bottom one (shift 0)
      // for little-endian: U+8BF4 gives 00 00 8B F4 or F4 8B 00 00.
      const int shift = big_endian ? 24 - 8 * i : 8 * i;
      out.push_back(static_cast<char>(c >> shift & 0xFF));
    }
  }
  return out;
}

const std::string kBom16Le("\xFF\xFE", 2), kBom16Be("\xFE\xFF", 2);
// The explicit lengths keep the NUL bytes. Without them the little-endian mark would shrink to FF
// FE, the UTF-16LE mark, and the big-endian one to nothing. As the UTF-32LE mark begins with the
// UTF-16LE mark, its case passes only if the detector tells the two apart.
const std::string kBom32Le("\xFF\xFE\x00\x00", 4), kBom32Be("\x00\x00\xFE\xFF", 4);
const std::string kBom8 = "\xEF\xBB\xBF";

struct DetectCase {
  const char* what;
  std::string bytes;
  // What ishzbm0 returns, which need not name the source encoding: UTF-16 found by the guess is
  // reported as kEncodingGb.
  int result;
  std::string text;  // the text afterwards
};

TEST(EncodingDetection, EachEncodingIsFoundAndConvertedToGb) {
  const std::u16string words16 = u"今天天气很好，我们去公园。";
  const std::u32string words32 = U"今天天气很好，我们去公园。";
  const std::string words = gb("今天天气很好，我们去公园。");
  // Mostly CJK, and neither GBK nor UTF-8 as raw bytes: only the guess
  // finds these.
  const std::u16string guessed16 = u"谁说中文谁说中文谁说中文";
  const std::string guessed = gb("谁说中文谁说中文谁说中文");
  const std::u16string mixed16 = u"谁说中文 ABC 谁说中文\r\n";
  const std::string mixed = gb("谁说中文 ABC 谁说中文\r\n");
  const std::string ascii = "Plain ASCII only, line one.\r\nLine two.";

  // In the last row a two-byte mark and seven more bytes make nine, and the text comes back
  // untouched in spite of its mark. In the row with the stray byte, the odd "x" is dropped from
  // the converted text.
  const DetectCase cases[] = {
      {"GBK", words, kEncodingGb, words},
      {"UTF-8 without a mark", "今天天气很好，我们去公园。", kEncodingUtf8, words},
      {"UTF-8 with a mark", kBom8 + "今天天气很好，我们去公园。", kEncodingUtf8, words},
      {"UTF-16LE with a mark", kBom16Le + utf16(words16, false), kEncodingUtf16Le, words},
      {"UTF-16BE with a mark", kBom16Be + utf16(words16, true), kEncodingUtf16Be, words},
      {"UTF-32LE with a mark", kBom32Le + utf32(words32, false), kEncodingUtf32Le, words},
      {"UTF-32BE with a mark", kBom32Be + utf32(words32, true), kEncodingUtf32Be, words},
      {"UTF-16LE with a stray last byte", kBom16Le + utf16(words16, false) + "x", kEncodingUtf16Le, words},
      {"UTF-16LE without a mark, by the guess", utf16(guessed16, false), kEncodingGb, guessed},
      {"UTF-16BE without a mark, by the guess", utf16(mixed16, true), kEncodingGb, mixed},
      {"UTF-32BE without a mark: the last word", utf32(U"说谁说谁说谁", true), kEncodingUtf32Be, gb("说谁说谁说谁")},
      {"ASCII only counts as UTF-8", ascii, kEncodingUtf8, ascii},
      {"nine bytes are taken as GB unseen", kBom16Le + std::string("a\0b\0c\0d", 7), kEncodingGb,
       kBom16Le + std::string("a\0b\0c\0d", 7)},
  };
  for (const DetectCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.bytes;
    EXPECT_EQ(ishzbm0(text), c.result);
    EXPECT_EQ(text, c.text);
  }
}

TEST(EncodingDetection, GuessFixturesReallyNeedTheGuess) {
  // The guess cases above prove nothing if the raw bytes already passed as
  // GBK or UTF-8.
  for (const std::string& raw : {utf16(u"谁说中文谁说中文谁说中文", false), utf16(u"谁说中文 ABC 谁说中文\r\n", true),
                                 utf32(U"说谁说谁说谁", true)}) {
    EXPECT_FALSE(is_gbk(raw));
    EXPECT_FALSE(is_utf8(raw));
  }
  EXPECT_EQ(isuncodebm(utf16(u"谁说中文谁说中文谁说中文", false)), 2);
  EXPECT_EQ(isuncodebm(utf16(u"谁说中文 ABC 谁说中文\r\n", true)), 1);
  // 2 stands for little-endian, 1 for big-endian and 0 for no guess. The 0 here shows that the
  // UTF-32BE case is not found through this function.
  EXPECT_EQ(isuncodebm(utf32(U"说谁说谁说谁", true)), 0);
}

// Each unit is stored as FF 9F, and FF can neither lead a GBK character nor occur in UTF-8. Eight
// units make 16 bytes, so the nine-byte case does not apply either.
TEST(EncodingDetection, UnknownTextKeepsItsBytesAndSaysWhy) {
  // Units the guess takes for UTF-16LE, yet no encoding gives GBK text.
  const std::string raw = utf16(u"\u9FFF\u9FFF\u9FFF\u9FFF\u9FFF\u9FFF\u9FFF\u9FFF", false);
  std::string text = raw;
  testing::internal::CaptureStdout();
  EXPECT_EQ(ishzbm0(text), kEncodingUnknown);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(text, raw);
  EXPECT_NE(printed.find("转换失败: "), std::string::npos) << printed;
}

TEST(EncodingDetection, FailedConversionLeavesTheBytes) {
  // A UTF-16LE mark followed by a lone surrogate cannot be converted.
  const std::string raw = kBom16Le + utf16(u"中文", false) + std::string("\x00\xD8", 2) + utf16(u"中文中文", false);
  std::string text = raw;
  testing::internal::CaptureStdout();
  // The mark alone settles the result, so the UTF-16LE constant comes back although nothing was
  // converted. A caller cannot read the return value as proof that the text is now GB.
  EXPECT_EQ(ishzbm0(text), kEncodingUtf16Le);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("转换失败: "), std::string::npos);
  EXPECT_EQ(text, raw);
}

TEST(EncodingDetection, SameWordsInThreeEncodingsCleanAlike) {
  const char* words = "他说：明天我们一起去北京看看长城。\r\n好的，一言为定！";
  std::string from_gb = gb(words);
  std::string from_utf8 = kBom8 + words;
  std::string from_utf16 = kBom16Le + utf16(u"他说：明天我们一起去北京看看长城。\r\n好的，一言为定！", false);
  // Some GB bytes also pass as UTF-8, so this makes sure the sample is unambiguous before its
  // detection is tested.
  ASSERT_FALSE(is_utf8(from_gb));
  EXPECT_EQ(ishzbm0(from_gb), kEncodingGb);
  EXPECT_EQ(ishzbm0(from_utf8), kEncodingUtf8);
  EXPECT_EQ(ishzbm0(from_utf16), kEncodingUtf16Le);
  // Cleaning comes after detection, when the three strings hold GB text. The next check shows that
  // cleaning leaves these words and their line break as they are.
  const std::string cleaned = clean_article_text(from_gb);
  EXPECT_EQ(cleaned, gb(words));
  EXPECT_EQ(clean_article_text(from_utf8), cleaned);
  EXPECT_EQ(clean_article_text(from_utf16), cleaned);
}

TEST(EncodingChecks, Utf8AndGbk) {
  struct Case {
    std::string bytes;
    bool utf8, gbk;
  };
  // The two answers are independent. E4 B8 AD E6 96 87 is two UTF-8 characters, but also the three
  // GBK pairs E4B8, ADE6 and 9687, so passing one check does not rule out the other.
  const Case cases[] = {
      {"", true, true},
      {"plain", true, true},
      {"中", true, false},                        // E4 B8 AD: AD leads with nothing after it
      {"中文", true, true},                        // both checks can pass the same bytes
      {"\xD6\xD0\xCE\xC4", false, true},           // 中文 in GB
      {"\xE4\xB8", false, true},                   // a UTF-8 sequence cut by the end
      {"\xF0\x9F\x98\x80", true, true},            // four-byte UTF-8
      {"\xF8\x80\x80\x80\x80", false, false},      // no five-byte sequences
      {"\x80\x40", false, false},                  // 0x80 leads nothing
      {"\xD6\x3F", false, false},                  // trail below 0x40
      {"\xD6\x7F", false, false},                  // trail 0x7F
      {"\xD6\xFF", false, false},                  // trail 0xFF
      {"\xFF\x40", false, false},                  // lead 0xFF
      {"ab\xD6", false, false},                    // a lead byte at the very end
      {std::string("a\0\xD6\xD0", 4), false, true},  // NUL is an ordinary byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(is_utf8(c.bytes), c.utf8);
    EXPECT_EQ(is_gbk(c.bytes), c.gbk);
  }
}

TEST(EncodingChecks, ByteOrderGuess) {
  struct Case {
    const char* what;
    std::string bytes;
    int guess;
  };
  // The mixed case and the "too few" case both have eight units: four CJK units are enough for a
  // guess, a single one is not.
  const Case cases[] = {
      {"little-endian CJK", utf16(u"中文中文中文", false), 2},
      {"big-endian CJK with ASCII", utf16(u"中文 ab 中文", true), 1},
      {"big-endian ASCII only: no CJK", utf16(u"abcdefgh", true), 0},
      {"little-endian ASCII only", utf16(u"abcdefgh", false), 0},
      {"too few CJK units", utf16(u"abcdefg中", false), 0},
      {"odd length: the last byte is no unit", utf16(u"中文中文", false) + "\x4E", 2},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(isuncodebm(c.bytes), c.guess);
  }
}

}  // namespace
}  // namespace datamgr
