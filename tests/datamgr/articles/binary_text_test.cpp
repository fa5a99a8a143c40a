/*
 * Checks how text is recovered from binary documents: docgb turns one UTF-16 unit into a GB code
 * or 0, extract_binary_text gathers the codes into runs, and clean_article_text takes out the
 * markers that short runs leave behind. The Doc builder writes the units as bytes, so that a table
 * row reads as the sequence of text and formatting in the document. The rows of the run test go
 * through extraction and then cleaning, with the expected text given after each step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "datamgr/articles/document_text.h"
#include "datamgr/utilities.h"

namespace datamgr {
namespace {

// Taken by value because lmu8togb converts the string in place; its result of 1 is checked so that
// a failed conversion does not pass for an expected text.
std::string gb(std::string utf8) {
  EXPECT_EQ(lmu8togb(utf8), 1);
  return utf8;
}

// A binary document as the scan sees it: UTF-16LE units.
class Doc {
 public:
  // The builder methods return the object itself, so a document can be written as one chain, and a
  // chain on a temporary can be copied straight into a case.
  Doc& text(std::u16string_view units) {
    for (const char16_t u : units) unit(u);
    return *this;
  }
  // The low byte goes first, as UTF-16LE asks: the unit 0x4E2D is stored as 2D 4E.
  Doc& unit(std::uint16_t u) {
    bytes_.push_back(static_cast<char>(u & 0xFF));
    bytes_.push_back(static_cast<char>(u >> 8));
    return *this;
  }
  // Formatting data between the runs: no text unit among it.
  Doc& formatting() {
    // None of these units is a line end or a printable character, so they break a run without
    // adding anything to it.
    for (const std::uint16_t u : {0x0000, 0x0001, 0xFFFF, 0x0007, 0x0000}) unit(u);
    return *this;
  }
  // More formatting than the search for text looks ahead over.
  Doc& filler() {
    // Forty units take 80 bytes. With fewer, the characters on both sides could be seen as
    // belonging together.
    for (int i = 0; i < 40; ++i) unit(0x0001);
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

const std::u16string k25 = u"春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑";  // 50 bytes in GB
// Adding one ASCII character to this text makes 49 bytes, the longest run that the cases expect to
// become a marker.
const std::u16string k24 = u"春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月";    // 48 bytes

// The expected codes hold the first GB byte in the low half, so that storing them low byte first
// gives GB order: the euro sign A2 E3 is 0xE3A2. A code of 0 means that the unit is no text.
TEST(BinaryText, UnitsAsGbCodes) {
  struct Case {
    const char* what;
    std::uint16_t unit;
    std::uint16_t code;
  };
  const Case cases[] = {
      {"ASCII stays", 'A', 'A'},
      {"space stays", 0x20, 0x20},
      {"DEL stays", 0x7F, 0x7F},
      {"carriage return stays", 13, 13},
      {"a control character is its own code", 7, 7},
      {"NUL", 0, 0},
      {"0xFFFF", 0xFFFF, 0},
      {"from 0x9FA5 on", 0x9FA5, 0},
      {"Hangul, above the ideographs", 0xAC00, 0},
      {"a CJK character", 0x4E2D, 0xD0D6},  // 中 is D6 D0
      {"full-width comma", 0xFF0C, 0xACA3},
      {"full-width question mark", 0xFF1F, 0xBFA3},
      {"full-width tilde, the last full-width form (A1 AB)", 0xFF5E, 0xABA1},
      {"halfwidth forms after them", 0xFF61, 0},
      {"full-width yen sign", 0xFFE5, 0},
      {"ideographic comma", 0x3001, 0xA2A1},
      {"ideographic space (A1 A1)", 0x3000, 0xA1A1},
      {"middle dot (A1 A4)", 0x00B7, 0xA4A1},
      {"euro sign (A2 E3)", 0x20AC, 0xE3A2},
      {"circled numbers stay (A2 B1)", 0x2488, 0xB1A2},
      {"small roman numerals go (A2 A1)", 0x2170, 0},
      {"hiragana (A4)", 0x3042, 0},
      {"katakana (A5)", 0x30A2, 0},
      {"Greek (A6)", 0x03B1, 0},
      {"Cyrillic (A7)", 0x0411, 0},
      {"Pinyin letters (A8 above 0x90)", 0x0101, 0},
      {"A8 up to 0x90 stays", 0x02CA, 0x40A8},
      {"box drawing (A9) stays", 0x2500, 0xA4A9},
      {"four-byte GB18030 (CJK extension A)", 0x3400, 0},
      {"four-byte GB18030 (yen sign)", 0x00A5, 0},
      {"half of a surrogate pair", 0xD800, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(docgb(c.unit), c.code);
  }
}

// A short run among the text leaves "#*" in the extracted text, and cleaning removes it. In the
// punctuation case the whole sentence has 26 characters, 52 bytes; if a full-width comma broke it,
// the pieces would be short and turn into markers. A carriage return counts as a line end only
// while a run is open, so after a NUL the two runs join directly.
TEST(BinaryText, ShortRunsBecomeMarkersAndFiftyBytesStay) {
  struct Case {
    const char* what;
    Doc doc;
    std::string extracted;
    std::string cleaned;
  };
  const Case cases[] = {
      {"a short run, then a run of exactly 50 bytes",
       Doc().formatting().text(u"短句在这里").formatting().text(k25).formatting().text(u"尾巴还有字").formatting(),
       "#*" + gb("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑") + "#*",
       gb("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑")},
      {"49 bytes are a short run", Doc().text(k24).text(u"!").formatting().text(k25).formatting(),
       "#*" + gb("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑"),
       gb("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑")},
      {"a carriage return in the text is a line end",
       Doc().text(k25).unit(13).text(k25).formatting(),
       gb("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑") + "\r\n" +
           gb("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑"),
       gb("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑") + "\r\n" +
           gb("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑")},
      {"a carriage return after a break is a break", Doc().text(k25).unit(0).unit(13).text(k25).unit(0),
       gb("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑") +
           gb("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑"),
       gb("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑") +
           gb("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑")},
      {"a space breaks a run", Doc().text(k25).text(u" ab").formatting(),
       gb("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑") + "#*",
       gb("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑")},
      {"lone characters before the text are not text",
       Doc().text(u"甲").filler().text(u"乙丙丁").filler().text(k25),
       gb("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑"),
       gb("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑")},
      {"full-width punctuation does not break a run",
       Doc().text(u"今天天气很好，我们去公园散步：你来吗？我们一起走吧！").formatting(),
       gb("今天天气很好，我们去公园散步：你来吗？我们一起走吧！"),
       gb("今天天气很好，我们去公园散步：你来吗？我们一起走吧！")},
      {"no text at all", Doc().formatting().text(u"abc").formatting(), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleaning gets the actual extraction, not the expected one, so a fault in the first step can
    // fail both checks.
    const std::string extracted = extract_binary_text(c.doc.bytes());
    EXPECT_EQ(extracted, c.extracted);
    EXPECT_EQ(clean_article_text(extracted), c.cleaned);
  }
}

// A document of odd length has half a unit at its end. It must neither change the text before it
// nor be read together with a byte past the end; a single byte alone gives no text.
TEST(BinaryText, AStrayLastByteIsNoUnit) {
  std::string bytes = Doc().text(k25).bytes();
  const std::string whole = extract_binary_text(bytes);
  bytes.push_back('\xD6');
  EXPECT_EQ(extract_binary_text(bytes), whole);
  EXPECT_EQ(extract_binary_text(std::string(1, '\xD6')), "");
}

}  // namespace
}  // namespace datamgr
