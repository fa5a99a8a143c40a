// Boxes of single characters remembered per font, and a text's box combined
// from them, with a made-up source of glyph boxes instead of Xft.
#include <gtest/gtest.h>

#include "ime/display/text_extents_cache.h"

#include <map>
#include <string>
#include <utility>

namespace {

XftFont font_a{};
XftFont font_b{};

// Glyph boxes by font and character; characters not listed have none (all
// zero, like a glyph Xft could not load). Counts every question.
std::map<std::pair<const XftFont*, char16_t>, XGlyphInfo> g_boxes;
int g_asked = 0;

XGlyphInfo made_up_box(XftFont* font, char16_t character) {
  ++g_asked;
  const auto found = g_boxes.find({font, character});
  return found == g_boxes.end() ? XGlyphInfo{} : found->second;
}

// XGlyphInfo: width, height, x, y, xOff, yOff.
constexpr XGlyphInfo kWide{12, 14, -1, 12, 14, 0};
constexpr XGlyphInfo kNarrow{5, 9, 0, 9, 7, 0};
constexpr XGlyphInfo kBlank{0, 0, 0, 0, 4, 0};
constexpr XGlyphInfo kLow{6, 3, -2, -4, 8, 0};  // ink below the baseline, set off to the right
constexpr XGlyphInfo kBack{3, 3, 9, 3, -2, 0};  // ink left of the pen, pen steps back

class TextExtentsCache : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_text_extents();
    g_asked = 0;
    g_boxes = {{{&font_a, u'中'}, kWide}, {{&font_a, u'a'}, kNarrow}, {{&font_a, u' '}, kBlank},
               {{&font_a, u'_'}, kLow},   {{&font_a, u'`'}, kBack},   {{&font_b, u'中'}, kNarrow},
               {{&font_b, u' '}, kBlank}};
  }
  void TearDown() override { clear_text_extents(); }

  static std::pair<bool, TextExtents> box(XftFont* font, const std::u16string& text) {
    TextExtents extents{-1, -1};
    const bool known = text_extents_of_characters(font, text.data(), text.size(), made_up_box, &extents);
    return {known, extents};
  }
};

TEST_F(TextExtentsCache, BoxesCombineAsGlyphsSetOneAfterAnother) {
  struct Case {
    const char16_t* text;
    int width;
    int height;
  };
  // Pen at 0; a glyph's ink runs from pen - x to pen - x + width across,
  // from -y to -y + height down; the pen then moves by xOff. A blank has no
  // ink, but, as in Xft, its empty box still stands where the pen is.
  const Case cases[] = {
      {u"", 0, 0},
      {u"中", 12, 14},
      {u" ", 0, 0},
      {u"中中", 26, 14},  // 1..13 and 15..27
      {u"中 ", 13, 14},   // 1..13, then the blank at 14
      {u"中 中", 30, 14}, // the blank moves the pen: 1..13, 14, 19..31
      {u"  a", 13, 9},    // blanks at 0 and 4, then 8..13
      {u"a_", 15, 16},    // 0..5 and 9..15 across; -9..0 and 4..7 down
      {u"a`", 7, 9},      // ink left of the pen: -2..1 and 0..5
      {u"`a", 12, 9},     // -9..-6, then -2..3 after the pen stepped back
  };
  for (const Case& c : cases) {
    const auto [known, extents] = box(&font_a, c.text);
    EXPECT_TRUE(known) << std::u16string(c.text).size();
    EXPECT_EQ(extents.width, c.width) << "text of " << std::u16string(c.text).size() << " characters";
    EXPECT_EQ(extents.height, c.height) << "text of " << std::u16string(c.text).size() << " characters";
  }
}

TEST_F(TextExtentsCache, EachCharacterIsAskedOncePerFont) {
  box(&font_a, u"中a中 a");
  EXPECT_EQ(g_asked, 3);
  box(&font_a, u"a 中");
  EXPECT_EQ(g_asked, 3);
  EXPECT_EQ(text_extents_cached(), 3u);
  // Another font has boxes of its own.
  const auto [known, extents] = box(&font_b, u"中 中");
  EXPECT_TRUE(known);
  EXPECT_EQ(extents.width, 16);  // 0..5, the blank at 7, 11..16
  EXPECT_EQ(g_asked, 5);
  EXPECT_EQ(box(&font_a, u"中 中").second.width, 30);
  // Forgotten after the fonts changed: asked again, and the new box counts.
  clear_text_extents();
  EXPECT_EQ(text_extents_cached(), 0u);
  g_boxes[{&font_a, u'中'}] = kNarrow;
  EXPECT_EQ(box(&font_a, u"中").second.width, 5);
  EXPECT_EQ(g_asked, 6);
}

TEST_F(TextExtentsCache, AnAllZeroBoxLeavesTheTextToXft) {
  // Xft leaves a glyph it cannot load out of the box and out of the pen's
  // way; a glyph whose box is all zero may be one, so the text is not
  // measured from remembered boxes, however often it is asked.
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(box(&font_a, u"中b中").first);
    EXPECT_FALSE(box(&font_b, u"a").first);
  }
  EXPECT_EQ(g_asked, 3);  // the all-zero boxes are remembered too
  EXPECT_TRUE(box(&font_a, u"中a").first);
  EXPECT_EQ(g_asked, 4);
}

TEST_F(TextExtentsCache, NothingWithoutAFontOrASource) {
  TextExtents extents;
  const char16_t text[] = u"中";
  EXPECT_FALSE(text_extents_of_characters(nullptr, text, 1, made_up_box, &extents));
  EXPECT_FALSE(text_extents_of_characters(&font_a, text, 1, nullptr, &extents));
  EXPECT_FALSE(text_extents_of_characters(&font_a, text, 1, made_up_box, nullptr));
  EXPECT_EQ(g_asked, 0);
}

}  // namespace
