#include "common/encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// GB bytes (GB18030 two-byte codes) of the characters the tests use.
const std::string kZhong = "\xD6\xD0";  // 中
const std::string kWen = "\xCE\xC4";    // 文
const std::string kZi = "\xD7\xD6";     // 字

// UTF-8 of a few characters outside GBK and their references.
const std::string kGrinning = "\xF0\x9F\x98\x80";  // U+1F600
const std::string kGrinningRefs = "&#55357;&#56832;";
const std::string kExtB = "\xF0\xA0\x80\x80";  // U+20000
const std::string kExtBRefs = "&#55360;&#56320;";
const std::string kExtA = "\xE3\x90\x80";  // U+3400, four bytes in GB18030
const std::string kExtARefs = "&#13312;";
const std::string kReplacement = "\xEF\xBF\xBD";

// A buffer with guard bytes after the part a function may use.
struct GuardedBuffer {
  explicit GuardedBuffer(std::size_t size, std::string_view init = {}) : size(size), bytes(size + 8, 'X') {
    std::copy_n(init.begin(), std::min(init.size(), size), bytes.begin());
    if (init.size() < size) bytes[init.size()] = '\0';
  }
  char* data() { return bytes.data(); }
  std::string text() const { return std::string(bytes.data()); }
  bool guard_intact() const { return std::string(bytes.data() + size, 8) == std::string(8, 'X'); }
  std::size_t size;
  std::vector<char> bytes;
};

TEST(CodePointToUtf8, EncodesScalarValuesAndReplacesTheRest) {
  struct Case {
    std::uint32_t code_point;
    std::string utf8;
  };
  const Case cases[] = {
      {0x41, "A"},
      {0xE9, "\xC3\xA9"},
      {0x4E2D, "\xE4\xB8\xAD"},
      {0x1F600, kGrinning},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD83D, kReplacement},  // lone surrogates never become invalid UTF-8
      {0xDFFF, kReplacement},
      {0x110000, kReplacement},
      {0x7FFFFFFF, kReplacement},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code_point);
    char out[8];
    EXPECT_EQ(unicode_to_utf8_one(c.code_point, out, sizeof out), static_cast<int>(c.utf8.size()));
    EXPECT_EQ(std::string(out), c.utf8);
  }
}

TEST(CodePointToUtf8, WritesNothingThatDoesNotFit) {
  GuardedBuffer out(4);
  EXPECT_EQ(unicode_to_utf8_one(0x1F600, out.data(), out.size), 0);  // four bytes and the zero need 5
  EXPECT_EQ(out.text(), "");
  EXPECT_TRUE(out.guard_intact());
  EXPECT_EQ(unicode_to_utf8_one(0x4E2D, out.data(), out.size), 3);
  EXPECT_TRUE(out.guard_intact());
}

TEST(Utf16ToUtf8, JoinsPairsAndReplacesLoneSurrogates) {
  struct Case {
    std::vector<std::uint16_t> units;  // zero-terminated below
    std::string utf8;
  };
  const Case cases[] = {
      {{0xD83D, 0xDE00}, kGrinning},
      {{0xD83D, 0x0041}, kReplacement + "A"},  // lone high surrogate
      {{0xDE00, 0xD83D}, kReplacement + kReplacement},
      {{0x4E2D, 0x0061, 0x00E9}, "\xE4\xB8\xAD" "a\xC3\xA9"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::uint16_t> units = c.units;
    units.push_back(0);
    char out[64];
    EXPECT_EQ(unicode_to_utf8(units.data(), out, sizeof out), c.utf8.size());
    EXPECT_EQ(std::string(out), c.utf8);
  }
}

TEST(Utf16ToUtf8, StopsAtTheUnitLimitAndBeforeACharacterThatDoesNotFit) {
  std::vector<std::uint16_t> many(400, 'a');
  many.push_back(0);
  std::vector<char> big(1000);
  EXPECT_EQ(unicode_to_utf8(many.data(), big.data(), big.size()), kMaxUtf16Units);

  const std::uint16_t units[] = {0x4E2D, 0xD83D, 0xDE00, 0};
  for (std::size_t size : {4u, 5u, 7u, 8u}) {
    SCOPED_TRACE(size);
    GuardedBuffer out(size);
    const std::size_t n = unicode_to_utf8(units, out.data(), size);
    EXPECT_EQ(out.text(), size < 8 ? "\xE4\xB8\xAD" : "\xE4\xB8\xAD" + kGrinning);
    EXPECT_EQ(n, out.text().size());
    EXPECT_TRUE(out.guard_intact());
  }
}

TEST(GbReferencesToUtf8, ConvertsCharactersAndReferences) {
  struct Case {
    std::string gb;
    std::string utf8;
    int symbol_font;
  };
  const Case cases[] = {
      {kGrinningRefs, kGrinning, 0},
      {"&#8451;", "\xE2\x84\x83", 1},                 // ℃: a symbol
      {"&#8451", "\xE2\x84\x83", 1},                  // the last ';' may be missing
      {kZhong + "&#8451;a", "\xE4\xB8\xAD\xE2\x84\x83" "a", 1},
      {"&#55357;A", kReplacement + "A", 0},           // lone high surrogate
      {"&#56832;", kReplacement, 0},                  // lone low surrogate
      {"&#1114112;", kReplacement, 0},                // beyond Unicode
      {"&#99999999999999;", kReplacement, 0},
      {"&#;&#x41;&", "&#;&#x41;&", 0},                // not references
      {"a\x80" "b", "a" + kReplacement + "b", 0},     // stray byte
      {"\x81\x30\x81\x30", "\xC2\x80", 0},            // a four-byte code still converts
      {kZhong + "\xD6", "\xE4\xB8\xAD", 0},           // a character cut by the end is left out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gb);
    char out[64];
    EXPECT_EQ(ugbtoutf8(c.gb.c_str(), out, c.gb.size(), sizeof out), c.symbol_font);
    EXPECT_EQ(std::string(out), c.utf8);
    EXPECT_EQ(gb_to_utf8(c.gb), c.utf8);
  }
}

TEST(GbReferencesToUtf8, NeverReadsPastTheLength) {
  struct Case {
    std::string source;
    std::size_t length;
    std::string utf8;
  };
  const Case cases[] = {
      {kGrinningRefs, 8, kReplacement},      // the low half lies beyond the length
      {kGrinningRefs, 9, kReplacement + "&"},  // a lone '&' is no reference
      {kZhong + kWen, 3, "\xE4\xB8\xAD"},    // 文 is cut: left out
      {"&#8451;", 4, "T"},                   // "&#84": the digits within the length only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " / " + std::to_string(c.length));
    // Exactly length bytes, no terminator: any read beyond is out of bounds.
    std::unique_ptr<char[]> exact(new char[c.length]);
    std::memcpy(exact.get(), c.source.data(), c.length);
    char out[64];
    ugbtoutf8(exact.get(), out, c.length, sizeof out);
    EXPECT_EQ(std::string(out), c.utf8);
  }
}

TEST(GbReferencesToUtf8, OutputIsCutOnCharacterBoundaries) {
  const std::string gb = "a" + kZhong + kGrinningRefs + "b";
  const std::string utf8 = "a\xE4\xB8\xAD" + kGrinning + "b";
  struct Case {
    std::size_t size;
    std::size_t kept;
  };
  const Case cases[] = {{1, 0}, {2, 1}, {4, 1}, {5, 4}, {8, 4}, {9, 8}, {10, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    GuardedBuffer out(c.size);
    ugbtoutf8(gb.c_str(), out.data(), gb.size(), c.size);
    EXPECT_EQ(out.text(), utf8.substr(0, c.kept));
    EXPECT_TRUE(out.guard_intact());
  }
}

TEST(IsUtf8, AcceptsAsciiAndThreeByteSequencesOnly) {
  struct Case {
    std::string text;
    std::size_t offset;  // mode 0
    std::size_t width;   // mode 1
  };
  const Case cases[] = {
      {"", 0, 0},
      {"ab", 2, 2},
      {"a\xE4\xB8\xAD", 4, 3},
      {"\xC3\xA9", 0, 0},               // two-byte sequence
      {"ab" + kGrinning, 2, 0},         // four-byte sequence
      {"a\x80", 1, 0},                  // stray continuation byte
      {"ab\xE4\xB8", 2, 0},             // cut sequence
      {"\xE4\x41\x80", 0, 0},           // bad continuation byte
      {"a\xF8\x80\x80", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isutf8(c.text.data(), c.text.size(), 0), c.offset);
    EXPECT_EQ(isutf8(c.text.data(), c.text.size(), 1), c.width);
  }
}

TEST(GbOrUtf8ToUtf8, ConvertsOnlyWhatIsNotUtf8) {
  struct Case {
    std::string source;
    std::string utf8;
  };
  const Case cases[] = {
      {"\xC3\xA9", "\xE8\x8C\x85"},                        // not UTF-8 by isutf8: read as GB 茅
      {"a\xE4\xB8\xAD", "a\xE4\xB8\xAD"},                  // UTF-8 already
      {kZhong + "x", "\xE4\xB8\xAD" "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    char out[32];
    EXPECT_EQ(lmgbtoutf8(c.source.c_str(), out, sizeof out), c.utf8.size());
    EXPECT_EQ(std::string(out), c.utf8);
  }
  GuardedBuffer small(5);
  EXPECT_EQ(lmgbtoutf8((kZhong + kWen).c_str(), small.data(), small.size), 3u);
  EXPECT_TRUE(small.guard_intact());
}

TEST(GbCharacterOffset, CountsTwoByteAndAsciiCharacters) {
  const std::string text = kZhong + kWen + kZi + "ab";
  struct Case {
    std::string text;
    int count;
    int result;
  };
  const Case cases[] = {
      {text, 4, 7},
      {text, kCountAllCharacters, 5},
      {text, 0, 0},
      {text, 50, 8},                          // at most the text's length
      {"a\xD6", 5, 2},                        // a lead byte at the end is never stepped past
      {"a\xD6", kCountAllCharacters, 2},
      {std::string(1500, 'a'), kCountAllCharacters, kCountAllCharacters},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(lmyjcd(c.text.c_str(), c.count), c.result);
  }
}

TEST(Utf8Piece, CopiesWholeCharactersPieceByPiece) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "\xE4\xB8\xAD";
  char out[128];
  EXPECT_EQ(getutf8str(text.data(), text.size(), 0, 60, out, sizeof out), 60u);
  EXPECT_EQ(std::string(out), text.substr(0, 60));
  EXPECT_EQ(getutf8str(text.data(), text.size(), 60, 120, out, sizeof out), 90u);
  EXPECT_EQ(std::string(out), text.substr(60));

  // Output room: a character that does not fit stays for the next piece.
  GuardedBuffer small(10);
  EXPECT_EQ(getutf8str(text.data(), text.size(), 0, 90, small.data(), small.size), 9u);
  EXPECT_EQ(small.text(), text.substr(0, 9));
  EXPECT_TRUE(small.guard_intact());
}

TEST(Utf8Piece, StopsAtControlAndInvalidBytes) {
  struct Case {
    std::string text;
    std::size_t length;
    std::size_t start;
    std::string piece;
    std::size_t stop;
  };
  const Case cases[] = {
      {"ab\ncd", 5, 0, "ab", 3},         // the line break is consumed, not copied
      {"ab\ncd", 5, 3, "cd", 5},
      {"\n\nx", 3, 1, "", 2},            // a control byte right at the start still ends the piece
      {"ab\x80" "cd", 5, 0, "ab", 2},    // not consumed
      {"a\xE4\x41", 3, 0, "a", 1},       // bad continuation byte
      {"a\xE4\xB8\xAD", 3, 0, "a", 1},   // the length cuts the character: never read past it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char out[32];
    EXPECT_EQ(getutf8str(c.text.data(), c.length, c.start, 100, out, sizeof out), c.stop);
    EXPECT_EQ(std::string(out), c.piece);
  }
}

TEST(Utf8ToGb, CharactersOutsideGbkBecomeReferencesAndComeBack) {
  struct Case {
    std::string utf8;
    std::string gb;
  };
  const Case cases[] = {
      {"\xE4\xB8\xAD" "a", kZhong + "a"},
      {kGrinning, kGrinningRefs},
      {kExtB, kExtBRefs},
      {kExtA, kExtARefs},
      {"\xC2\x80", "&#128;"},
      {"\xC3\xA9\xE2\x82\xAC", "\xA8\xA6\xA2\xE3"},  // é and € are in GBK
      {"x" + kExtB + "\xE4\xB8\xAD" + kGrinning, "x" + kExtBRefs + kZhong + kGrinningRefs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(utf8_to_gb(c.utf8), c.gb);
    char buffer[64];
    std::strcpy(buffer, c.utf8.c_str());
    EXPECT_EQ(lmu8togb(buffer, sizeof buffer), c.gb.size());
    EXPECT_EQ(std::string(buffer), c.gb);

    char back[64];
    ugbtoutf8(c.gb.c_str(), back, c.gb.size(), sizeof back);
    EXPECT_EQ(std::string(back), c.utf8);
    EXPECT_EQ(gb_to_utf8(c.gb), c.utf8);
  }
}

TEST(Utf8ToGb, StopsAtInvalidInput) {
  EXPECT_EQ(utf8_to_gb("ab\xFF" "cd"), "ab");
  char buffer[16] = "\xE4\xB8\xAD\xE4\xB8";  // 中 and a cut character
  EXPECT_EQ(lmu8togb(buffer, sizeof buffer), 2u);
  EXPECT_EQ(std::string(buffer), kZhong);
}

TEST(InPlaceConversion, ResultIsCutOnCharacterBoundaries) {
  struct Case {
    bool to_gb;
    std::string input;
    std::size_t size;
    std::string result;
  };
  const Case cases[] = {
      {true, "\xE4\xB8\xAD\xE6\x96\x87", 4, kZhong},  // only the first size bytes are read
      {true, "\xE4\xB8\xAD" + kExtA, 7, kZhong},         // the reference does not fit
      {true, "\xE4\xB8\xAD" + kExtA, 11, kZhong + kExtARefs},
      {true, "a" + kGrinning, 10, "a"},                    // never half of a surrogate pair
      {true, "a" + kGrinning, 17, "a"},
      {true, "a" + kGrinning, 18, "a" + kGrinningRefs},
      {false, kZhong + kWen, 5, "\xE4\xB8\xAD"},
      {false, kZhong + kWen, 6, "\xE4\xB8\xAD"},
      {false, kZhong + kWen, 7, "\xE4\xB8\xAD\xE6\x96\x87"},
      {false, "ab", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input + " / " + std::to_string(c.size));
    // The input may be longer than the size: it sits in a larger buffer,
    // but the function may only touch the first size bytes.
    std::vector<char> bytes(std::max(c.input.size() + 1, c.size) + 8, 'X');
    std::memcpy(bytes.data(), c.input.c_str(), c.input.size() + 1);
    std::vector<char> original = bytes;
    const std::size_t n = c.to_gb ? lmu8togb(bytes.data(), c.size) : lmgbtou8(bytes.data(), c.size);
    EXPECT_EQ(n, c.result.size());
    EXPECT_EQ(std::string(bytes.data()), c.result);
    EXPECT_TRUE(std::equal(bytes.begin() + c.size, bytes.end(), original.begin() + c.size));
  }
}

TEST(CodeConvert, ReportsFailureAndKeepsWhatWasConverted) {
  char out[8];
  const std::string gb = kZhong + kWen + kZi;
  EXPECT_EQ(code_convert("NO-SUCH-CODE", kUtf8Encoding, gb.data(), gb.size(), out, sizeof out), 1);
  EXPECT_EQ(std::string(out), "");
  EXPECT_EQ(code_convert(kGbEncoding, kUtf8Encoding, gb.data(), 4, out, sizeof out), 0);
  EXPECT_EQ(std::string(out), "\xE4\xB8\xAD\xE6\x96\x87");
  // No room for the third character: cut before it, terminated.
  EXPECT_EQ(code_convert(kGbEncoding, kUtf8Encoding, gb.data(), gb.size(), out, sizeof out), 1);
  EXPECT_EQ(std::string(out), "\xE4\xB8\xAD\xE6\x96\x87");
  const std::string bad = kZhong + "\xFF\xFF" + kWen;
  EXPECT_EQ(code_convert(kGbEncoding, kUtf8Encoding, bad.data(), bad.size(), out, sizeof out), 1);
  EXPECT_EQ(std::string(out), "\xE4\xB8\xAD");
}

TEST(CutOnCharBoundary, NeverSplitsACharacterOrReference) {
  struct Case {
    std::string text;
    std::size_t max;
    std::size_t cut;
  };
  const Case cases[] = {
      {"abc", 5, 3},
      {"\xE4\xB8\xAD\xE6\x96\x87", 4, 3},      // UTF-8
      {kZhong + kWen, 3, 2},                   // GB
      {"a" + kZhong, 2, 1},
      {"a&#8451;b", 5, 1},                     // inside a reference
      {"a&#8451;b", 8, 8},
      {kGrinningRefs + "x", 10, 0},            // between the two references of a pair
      {kZhong + kGrinningRefs, 17, 2},
      {kZhong + kGrinningRefs, 18, 18},
      {"&#8451", 3, 0},                        // a reference without ';' at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + std::to_string(c.max));
    EXPECT_EQ(cut_on_char_boundary(c.text, c.max), c.cut);
  }
  GuardedBuffer out(5);
  EXPECT_EQ(bounded_copy(out.data(), out.size, "\xE4\xB8\xAD\xE6\x96\x87"), 3u);
  EXPECT_EQ(out.text(), "\xE4\xB8\xAD");
  EXPECT_TRUE(out.guard_intact());
  EXPECT_EQ(bounded_copy(out.data(), 0, "abc"), 0u);
}

// Each thread keeps its own converters and scratch: two threads converting
// different texts at the same time must both get their own results.
TEST(ConcurrentConversion, ThreadsDoNotDisturbEachOther) {
  const std::string texts[2] = {"\xE4\xB8\xAD\xE6\x96\x87" + kGrinning + "abc", "x" + kExtB + "\xE5\xAD\x97" + kExtA};
  std::string gb[2];
  std::string plain[2];  // lmgbtou8 leaves the references as they are
  for (int which = 0; which < 2; ++which) {
    gb[which] = utf8_to_gb(texts[which]);
    char buffer[128];
    std::strcpy(buffer, gb[which].c_str());
    lmgbtou8(buffer, sizeof buffer);
    plain[which] = buffer;
  }
  int failures[2] = {0, 0};
  auto work = [&](int which) {
    const std::string& utf8 = texts[which];
    for (int round = 0; round < 2000; ++round) {
      char buffer[128];
      std::strcpy(buffer, utf8.c_str());
      lmu8togb(buffer, sizeof buffer);
      char back[128];
      ugbtoutf8(buffer, back, std::strlen(buffer), sizeof back);
      std::strcpy(buffer, gb[which].c_str());
      lmgbtou8(buffer, sizeof buffer);
      if (std::string(back) != utf8 || utf8_to_gb(utf8) != gb[which] || buffer != plain[which]) ++failures[which];
    }
  };
  std::thread first(work, 0);
  std::thread second(work, 1);
  first.join();
  second.join();
  EXPECT_EQ(failures[0], 0);
  EXPECT_EQ(failures[1], 0);
}

}  // namespace
