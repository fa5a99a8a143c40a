// The GB table of text measuring: every character it gives is the one the
// GB18030 converter makes of the same bytes, and whatever it does not cover
// is refused, so the caller takes the converter's own path.
#include "support/temp_home.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/drawing/gb_code_points.h"

namespace {

using GbCodePoints = TempHome;  // the converter logs refused bytes

// The converter's UTF-8 for the bytes; empty when it refuses them.
std::string converted(const std::string& gb) {
  char utf8[32] = {};
  if (code_convert(kGbEncoding, kUtf8Encoding, gb.data(), gb.size(), utf8, sizeof utf8) != 0) return {};
  return utf8;
}

std::string utf8_of(char16_t character) {
  char utf8[8] = {};
  unicode_to_utf8_one(character, utf8, sizeof utf8);
  return utf8;
}

TEST_F(GbCodePoints, EveryByteAndTwoByteCodeAsTheConverterHasIt) {
  std::vector<std::string> codes;
  for (int byte = 1; byte < 0x100; ++byte) codes.push_back(std::string(1, static_cast<char>(byte)));
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail)
      codes.push_back(std::string{static_cast<char>(lead), static_cast<char>(trail)});
  int covered = 0, differences = 0;
  for (const std::string& code : codes) {
    char16_t character = 0;
    std::size_t count = 0;
    const std::string want = converted(code);
    if (gb_code_points(code, &character, 1, &count)) {
      ++covered;
      if (count == 1 && utf8_of(character) == want) continue;
    } else {
      // Refused: the converter refuses it too, or makes a character
      // outside the Basic Multilingual Plane (four UTF-8 bytes) of it.
      if (want.empty() || want.size() == 4) continue;
    }
    if (++differences <= 10) {
      char hex[8];
      std::snprintf(hex, sizeof hex, code.size() == 1 ? "%02X" : "%02X%02X", code[0] & 0xFF, code.back() & 0xFF);
      ADD_FAILURE() << "code " << hex << ": the converter makes \"" << want << "\" of it";
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(covered, 21000 + 127);  // all of GBK and ASCII
}

TEST_F(GbCodePoints, TextsOfSeveralCharacters) {
  struct Case {
    std::string gb;
    std::size_t room;
    bool covered;
    std::u16string characters;
  };
  const Case cases[] = {
      {"", 4, true, u""},
      {"1:" + utf8_to_gb("是 时"), 8, true, u"1:是 时"},
      {utf8_to_gb("中文abc，"), 6, true, u"中文abc，"},
      {utf8_to_gb("中文abc，"), 5, false, u""},               // more characters than room
      {"&#20013;", 8, true, u"&#20013;"},                       // references are left to the caller
      {utf8_to_gb("中") + "\x81\x30\x81\x30", 8, false, u""},  // a four-byte code
      {utf8_to_gb("中") + "\x80", 8, false, u""},
      {"ab\xD6", 8, false, u""},                                // half a character at the end
      {"\xD6" "a", 8, true, u"謅"},                              // a trail byte may be a letter
      {"\xD6\x7F", 8, false, u""},
      {std::string("a\0b", 3), 8, false, u""},
  };
  for (const Case& c : cases) {
    std::vector<char16_t> out(c.room + 1, u'?');
    std::size_t count = 99;
    const bool covered = gb_code_points(c.gb, out.data(), c.room, &count);
    EXPECT_EQ(covered, c.covered) << c.gb;
    if (covered && c.covered) {
      EXPECT_EQ(std::u16string(out.data(), count), c.characters) << c.gb;
    }
    EXPECT_EQ(out[c.room], u'?') << "wrote past the room: " << c.gb;
  }
}

}  // namespace
