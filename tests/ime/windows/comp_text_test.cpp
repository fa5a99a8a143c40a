// The composition text routines with a fixed-width measuring double: every
// byte is 8 pixels wide, so widths show exactly which bytes were measured.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/settings.h"
#include "ime/windows/comp_text.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/selection.h"

namespace {

int eight_per_byte(const char*, int length) { return 8 * length; }

class CompText : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = set_text_width_fn(&eight_per_byte);
    std::memset(&lumo, 0, sizeof lumo);
    std::memset(pyouthz, 0, sizeof pyouthz);
    std::memset(inbuft, 0, sizeof inbuft);
    pygbwz = 0;
    szbz10 = 0;
    spbzd = 0;
    szsj1.double_pinyin = 0;
  }
  void TearDown() override { set_text_width_fn(old_); }
  static void keys(const char* k) {
    std::strcpy(lumo.keys, k);
    lumo.key_count = static_cast<std::int64_t>(std::strlen(k));
  }
  TextWidthFn old_ = nullptr;
};

TEST_F(CompText, GetpyxsBuildsTheSpellingAndMeasuresUpToTheCaret) {
  // "中" converted from "zhong", then "guo" typed; "ni" alone.
  const struct {
    const char* converted;
    const char* typed;
    int inbuft1;
    int caret;
    int double_pinyin;
    int one_key_each;
    const char* text;
    int width;
  } cases[] = {
      {"", "ni", 0, 2, 0, 0, "ni", 16},
      {"", "ni", 0, 0, 0, 0, "ni", 1},                        // caret at offset 0 gives 1
      {"", "ni", 0, 1, 0, 0, "ni", 8},
      {"\xD6\xD0", "zhongguo", 5, 8, 0, 0, "\xD6\xD0guo", 40},  // 2 + 3 bytes
      {"\xD6\xD0", "zhongguo", 5, 6, 0, 0, "\xD6\xD0guo", 24},  // one key after the converted part
      {"\xD6\xD0", "zhongguo", 5, 2, 0, 0, "\xD6\xD0guo", 16},  // caret inside the converted keys
      {"\xD6\xD0", "vsgo", 0, 4, 1, 1, "\xD6\xD0sgo", 40},      // double Pinyin, one key per character
      {"\xD6\xD0", "vsgo", 0, 3, 1, 0, "\xD6\xD0go", 24},       // from key L = 2, caret = pygbwz
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::strcpy(pyouthz, c.converted);
    keys(c.typed);
    inbuft[1] = static_cast<std::uint8_t>(c.inbuft1);
    pygbwz = c.caret;
    szsj1.double_pinyin = static_cast<std::uint8_t>(c.double_pinyin);
    spbzd = c.one_key_each;
    char out[kSpqpyxsSize];
    EXPECT_EQ(getpyxs(out), c.width);
    EXPECT_STREQ(out, c.text);
  }
}

TEST_F(CompText, GetpyxsDigitStateAndBoundedDestination) {
  keys("123");
  szbz10 = 1;
  char out[kSpqpyxsSize];
  EXPECT_EQ(getpyxs(out), 0) << "full Pinyin does not measure in the digit state";
  EXPECT_STREQ(out, "123");
  szsj1.double_pinyin = 1;
  EXPECT_EQ(getpyxs(out), 24);
  szbz10 = 0;
  szsj1.double_pinyin = 0;
  // A converted part longer than the destination is cut on a character.
  for (int i = 0; i < 90; ++i) std::strcat(pyouthz, "\xD6\xD0");
  keys("");
  char small[7];
  std::memset(small, 'x', sizeof small);
  getpyxs(small, sizeof small);
  EXPECT_STREQ(small, "\xD6\xD0\xD6\xD0\xD6\xD0");
}

TEST_F(CompText, GetspzccdCutsAtTheFirstSingleCharacter) {
  const char line[] = "1:AA 2:BB 3:C 4:D";
  const int n = static_cast<int>(std::strlen(line));
  const struct {
    int phrases, total, page, a, b, want;
  } cases[] = {
      {8, 8, 0, 0, 4, n},    // phrase candidates only
      {2, 8, -1, 0, 4, 0},   // no page
      {2, 8, 1, 4, 8, 0},    // page after the last phrase candidate
      {6, 8, 0, 0, 4, n},    // page full of phrase candidates
      {2, 8, 0, 0, 4, 10},   // cut at "3:"
      {5, 8, 1, 4, 8, 5},    // one phrase on the second page: cut at "2:"
  };
  for (const auto& c : cases) {
    pyczzs0 = c.phrases;
    hzcs = c.total;
    fys = c.page;
    if (c.page >= 0) {
      hzcs1[c.page] = c.a;
      hzcs1[c.page + 1] = c.b;
    }
    EXPECT_EQ(getspzccd(line), c.want) << c.phrases << " " << c.page;
  }
}

TEST(CompTextExtA, SplitAtTheFirstExtensionACandidate) {
  const std::uint16_t table[] = {0x3400, 0x3401, 0x3402};
  // Five candidates, the last two Extension-A; "99" of a plain item stays.
  ExtASplit s = split_extension_a("1:99 2:B 3:C 4:99 5:99 ", 5, 2, 0, table, 3);
  EXPECT_EQ(s.part1, "1:99 2:B 3:C ");
  EXPECT_EQ(s.part2, "4:99 5:99 ");
  EXPECT_EQ(s.utf16, std::u16string(u"4:\u3400 5:\u3401 "));
  // Later page: the whole line, units from the page's offset.
  s = split_extension_a("1:99 2:99 ", 2, 2, 1, table, 3);
  EXPECT_EQ(s.part1, "");
  EXPECT_EQ(s.utf16, std::u16string(u"1:\u3401 2:\u3402 "));
  // Units past the table are never read.
  s = split_extension_a("1:99 2:99 ", 2, 2, 2, table, 3);
  EXPECT_EQ(s.utf16, std::u16string(u"1:\u3402 2:? "));
}

TEST(CompTextExtA, Xs18hzWritesBoundedPartsIntoTheScratchArea) {
  std::vector<char> area(kExtAScratchSize, 'x');
  const std::uint16_t unit = 0x3400;
  std::memcpy(area.data() + kExtATable, &unit, 2);
  std::memset(&lumo, 0, sizeof lumo);
  // A line far longer than a part: cut at 255 bytes on a character.
  std::string line = "1:";
  while (line.size() < 500) line += "\xD6\xD0";
  line += " 2:99 ";
  std::strcpy(lumo.cand_line, line.c_str());
  lumo.page_count = 2;
  lm18hz1 = 1;
  lm18hz0 = 0;
  xs18hz(area.data(), nullptr);
  EXPECT_EQ(std::strlen(area.data()), 254u) << "255 bytes would split a character";
  EXPECT_STREQ(area.data() + kExtAPart2, "2:99 ");
  std::uint16_t units[6];
  std::memcpy(units, area.data() + kExtAUtf16, sizeof units);
  EXPECT_EQ(units[2], 0x3400);
  EXPECT_EQ(units[4], 0);
}

TEST(CompTextGeometry, LineGapAndStrictPointInRect) {
  const struct {
    int font_class, gap;
  } gaps[] = {{20, 1}, {14, 1}, {13, 2}, {12, 2}, {11, 4}, {9, 4}, {8, 8}, {0, 8}};
  for (const auto& g : gaps) {
    lmclersj0.font_class = g.font_class;
    EXPECT_EQ(getcompY(), g.gap) << g.font_class;
  }
  const RECT r{10, 20, 30, 40};
  const struct {
    POINT p;
    bool in;
  } points[] = {{{11, 21}, true}, {{10, 25}, false}, {{30, 25}, false}, {{15, 20}, false},
                {{15, 40}, false}, {{29, 39}, true}, {{5, 25}, false}};
  for (const auto& c : points) EXPECT_EQ(PtInRect(&r, c.p), c.in) << c.p.x << "," << c.p.y;
  EXPECT_FALSE(PtInRect(nullptr, POINT{1, 1}));
}

TEST_F(CompText, FitTextCutsOnCharactersWithAnEllipsis) {
  const std::string text = "ab\xD6\xD0&#13312;\xB9\xFA\xB9\xFA\xB9\xFA";
  EXPECT_EQ(fit_text(text, 1000), text);
  // Room for "ab" + "…" (16 px) only.
  EXPECT_EQ(fit_text(text, 40), "ab\xA1\xAD");
  // Never inside the reference: "ab中" + "…".
  EXPECT_EQ(fit_text(text, 8 * 6 + 16 + 8 * 3), "ab\xD6\xD0\xA1\xAD");
  EXPECT_EQ(fit_text(text, 8 * 12 + 16), "ab\xD6\xD0&#13312;\xA1\xAD");
}

}  // namespace
