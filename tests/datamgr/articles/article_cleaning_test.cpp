/*
 * Runs clean_article_text over a table of GB byte strings and compares the exact bytes returned:
 * where output starts, how much ASCII survives after a GB character, and what ends the text early.
 */
#include <gtest/gtest.h>

#include <string>

#include "datamgr/articles/document_text.h"

namespace datamgr {
namespace {

// 中 and 文 in GB.
const std::string kZhong = "\xD6\xD0";
// Closes many inputs as a probe: present in the result, copying went on; absent, the text ended
// before it.
const std::string kWen = "\xCE\xC4";

TEST(ArticleCleaning, KeepsGbCharactersAndLittleElse) {
  struct Case {
    const char* what;
    // A std::string, not a char pointer, so the NUL row keeps the bytes behind its NUL.
    std::string text;
    std::string cleaned;
  };
  // In "#*a!)," the a and ! use up the two ASCII bytes, so ")," is dropped. "\x81" "0" is split
  // because the hex escape would otherwise swallow the 0.
  const Case cases[] = {
      {"everything before the first GB character goes", "<?xml abc #* 12" + kZhong + "xy", kZhong + "xy"},
      {"no GB character: nothing", "plain ASCII text\r\n", ""},
      {"empty", "", ""},
      {"a line end after a GB character stays", kZhong + "\r\n" + kWen, kZhong + "\r\n" + kWen},
      {"a longer ASCII run is cut after two bytes", kZhong + "abcdef" + kWen + "12345", kZhong + "ab" + kWen + "12"},
      {"a marker is dropped and restarts the count", kZhong + "ab#*cd" + kWen, kZhong + "abcd" + kWen},
      {"\"!),\" right after a marker ends the text", kZhong + "#*!),more" + kWen, kZhong},
      {"\"!),\" after written bytes does not", kZhong + "#*a!)," + kWen, kZhong + "a!" + kWen},
      {"\"!),\" after a GB character does not", kZhong + "!)," + kWen, kZhong + "!)" + kWen},
      {"a NUL ends the text", kZhong + std::string("a\0", 2) + kWen, kZhong + "a"},
      {"bytes of 0x80 or more that start no GB character go", kZhong + "\x80\x80" + kWen, kZhong + kWen},
      {"a lead byte whose trail is ASCII: the lead goes", kZhong + "\x81" "0" + kWen, kZhong + "0" + kWen},
      {"a lead byte at the very end goes", kZhong + "\xD6", kZhong},
  };
  for (const Case& c : cases) {
    // Names the failing row, since the GB bytes are hard to read in a failure message.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(clean_article_text(c.text), c.cleaned);
  }
}

}  // namespace
}  // namespace datamgr
