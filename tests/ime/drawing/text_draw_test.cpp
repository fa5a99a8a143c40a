// Measuring and drawing GB, UTF-8, UTF-16 and referenced text with Xft on a
// real X server, read back with XGetImage.
#include "text_x11_fixture.h"

#include <cstring>
#include <functional>

#include "ime/display/text_extents_cache.h"
#include "ime/engine/system_keys.h"  // big5bz

namespace text_test {
namespace {

// Literals in this file are UTF-8, so tests convert them before calling the GB forms. Byte lengths
// change with it: 中 is two bytes (D6 D0) instead of three, and 中文 is four instead of six.
std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

// A negative length means the whole text, while an explicit 0 is passed on as 0. The size starts
// at -1 x -1, so a result of zero shows that the call wrote it.
SIZE measure(const std::string& text, int length = -1) {
  SIZE size{-1, -1};
  GetTextExtentExPointA(text.c_str(), length < 0 ? static_cast<int>(text.size()) : length, &size);
  return size;
}

// Same ink box.
void expect_same(const SIZE& a, const SIZE& b, const char* what) {
  EXPECT_EQ(a.cx, b.cx) << what;
  EXPECT_EQ(a.cy, b.cy) << what;
}

using TextMeasure = TextX11;

TEST_F(TextMeasure, GbUtf8AndReferencesMeasureAlike) {
  lmsetfont(1);
  const SIZE two = measure(gb("中文"));
  ASSERT_GT(two.cx, 0);
  ASSERT_GT(two.cy, 0);
  std::string long_gb = "a", shorter_gb = "a";
  // Byte 398 is the first half of the 199th 中, so a cut at 398 bytes has to fall back to 397: the
  // "a" and 198 whole characters, which is the shorter text.
  for (int i = 0; i < 200; ++i) long_gb += gb("中");  // 401 bytes
  for (int i = 0; i < 198; ++i) shorter_gb += gb("中");  // 397 bytes
  struct Case {
    const char* what;
    SIZE got;
    SIZE want;
  };
  // The sizes are taken while this array is built, so they all use the font selected above.
  const Case cases[] = {
      {"UTF-8 passes unchanged", measure("中文"), two},
      {"references", measure("&#20013;&#25991;"), two},
      {"GB and a reference", measure(gb("中") + "&#25991;"), two},
      {"a length inside a character cuts before it", measure(gb("中文"), 3), measure(gb("中"))},
      {"the first 398 bytes, whole characters only", measure(long_gb), measure(shorter_gb)},
      {"UTF-8 cut inside a character", measure("中文", 5), measure("中")},
  };
  for (const Case& c : cases) expect_same(c.got, c.want, c.what);
  // The ink box, not the advance: trailing blanks do not reach the width.
  XGlyphInfo advance{};
  // Xft reports both measures: xOff is how far the pen moves, blanks included, while width covers
  // only the inked pixels.
  XftTextExtentsUtf8(display, xftfont, reinterpret_cast<const FcChar8*>("ab  "), 4, &advance);
  EXPECT_LT(measure("ab  ").cx, advance.xOff);
  // 198 characters must be wider than 50 times two characters, so a cut far too early would show.
  EXPECT_GT(measure(shorter_gb).cx, two.cx * 50);

  SIZE seam{};
  GetTextWH(gb("中文").c_str(), 4, &seam);  // the engines' seam measures the same way
  expect_same(seam, two, "GetTextWH");
}

TEST_F(TextMeasure, NothingToMeasure) {
  for (const std::string& text : {std::string(), std::string("abc")}) {
    const SIZE size = measure(text, 0);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
  }
  SIZE size{-1, -1};
  GetTextExtentExPointA(nullptr, 5, &size);
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(size.cy, 0);
  GetTextExtentExPointA("abc", 3, nullptr);  // no crash
}

// The remembered sizes: for every font and text the size found in the
// cache is the size measured without it, and a size is kept per font.
TEST_F(TextMeasure, RememberedSizesEqualFreshMeasures) {
  std::string long_gb = "a";
  for (int i = 0; i < 198; ++i) long_gb += gb("中");
  struct Text {
    std::string text;
    int length;
  };
  const Text texts[] = {
      {gb("中文"), -1},          {"abc", -1},           {gb("1:你 2:您 3:低温"), -1}, {"&#20013;&#25991;", -1},
      {"中文", -1},              {"ab  ", -1},          {gb("中文"), 3},               {long_gb, -1},
      {gb("中") + "&#25991;", -1},
  };
  const int fonts[] = {0, 1, 8};
  std::vector<std::vector<SIZE>> fresh;
  for (int font : fonts) {
    lmsetfont(font);
    fresh.emplace_back();
    for (const Text& t : texts) {
      // Emptied before each text, so no size here can come from an earlier measure, not even one
      // in the same font.
      clear_text_extents();
      fresh.back().push_back(measure(t.text, t.length));
    }
  }
  // Not all fonts measure alike, or a cache blind to the font would pass.
  ASSERT_NE(fresh[0][0].cx, fresh[2][0].cx);

  // Drops what the last fresh measure left behind, so round 0 starts with an empty cache.
  clear_text_extents();
  for (int round = 0; round < 2; ++round) {  // the first fills, the second reads
    for (std::size_t f = 0; f < std::size(fonts); ++f) {
      lmsetfont(fonts[f]);
      for (std::size_t i = 0; i < std::size(texts); ++i) {
        const SIZE got = measure(texts[i].text, texts[i].length);
        EXPECT_EQ(got.cx, fresh[f][i].cx) << "font " << fonts[f] << ", text " << i << ", round " << round;
        EXPECT_EQ(got.cy, fresh[f][i].cy) << "font " << fonts[f] << ", text " << i << ", round " << round;
      }
    }
  }
  // Nine texts in three fonts are measured; the bound of 18 is twice the number of texts and
  // leaves the exact count of entries open.
  EXPECT_GE(text_extents_cached(), 2 * std::size(texts));
}

TEST_F(TextMeasure, AFontChangeForgetsTheRememberedSizes) {
  lmsetfont(20);
  const std::string text = gb("中文字");
  const SIZE small = measure(text);
  ASSERT_GT(small.cx, 0);
  EXPECT_GT(text_extents_cached(), 0u);
  lmsetfont(40);  // the size-20 font is closed, a size-40 one opened
  // Checked before anything is measured again, so it is the font change itself that must empty the
  // cache.
  EXPECT_EQ(text_extents_cached(), 0u);
  const SIZE large = measure(text);
  XGlyphInfo direct{};
  const std::string utf8 = "中文字";
  // Asks Xft directly, past the cache, so a size remembered from the size-20 font could not match.
  XftTextExtentsUtf8(display, xftfont, reinterpret_cast<const FcChar8*>(utf8.data()), static_cast<int>(utf8.size()),
                     &direct);
  EXPECT_EQ(large.cx, direct.width);
  EXPECT_EQ(large.cy, direct.height);
  EXPECT_GT(large.cx, small.cx);
  lmsetfont(0);
}

TEST_F(TextMeasure, SymbolTextLeavesTheCurrentFontForMeasuring) {
  lmsetfont(1);
  const SIZE before = measure("&#9734;abc");
  const Window w = white_window();
  TextOut11(w, 10, 50, "&#9734;", 7, nullptr);  // drawn in the symbol font
  // Drawing may switch to the symbol font only for the call; measuring reads the current font, so
  // it must be back afterwards.
  EXPECT_EQ(xftfont, xftfont1);
  expect_same(measure("&#9734;abc"), before, "after the symbol font was used");
}

using TextDraw = TextX11;

TEST_F(TextDraw, TextColourInsideTheTextBox) {
  // The argument holds blue, green, red from the high byte down: 0x6C3200 is blue 6C, green 32,
  // red 00. Multiplying by 257 widens 8 bits to 16, so 0x32 becomes 0x3232. The screenshot has red
  // highest, hence 0x00326C below.
  SetTextColor(0x6C3200);
  EXPECT_EQ(color_fg.color.red, 0);
  EXPECT_EQ(color_fg.color.green, 0x32 * 257);
  EXPECT_EQ(color_fg.color.blue, 0x6C * 257);
  EXPECT_EQ(color_fg.color.alpha, 0xFFFF);
  lmsetfont(1);
  const Window w = white_window();
  OwnDraw own(w);
  const std::string text = gb("中文输入");
  constexpr int x = 20, y = 80;
  TextOut1_b(own.draw, x, y, text.c_str(), static_cast<int>(text.size()), nullptr);
  const Shot s = shot(w);
  EXPECT_GT(s.count(0x00326C), 20);  // solid strokes in exactly the text colour
  int left, top, right, bottom;
  ASSERT_TRUE(s.ink_box(&left, &top, &right, &bottom));
  const SIZE size = measure(text);
  // The measured size gives the width of the ink but not its offset from x, so the edges get a few
  // pixels of slack.
  EXPECT_GE(left, x - 1);
  EXPECT_LE(right, x + size.cx + 3);
  // y is the baseline: ink may rise by the font's ascent and drop by its descent.
  EXPECT_GE(top, y - xftfont->ascent - 1);
  EXPECT_LE(bottom, y + xftfont->descent + 1);
  // Both edges are inked columns, so the width is right - left + 1.
  EXPECT_GE(right - left + 1, size.cx - 2);
}

TEST_F(TextDraw, EveryFormDrawsAsItsUtf8) {
  lmsetfont(1);
  const Window w = white_window();
  OwnDraw own(w);
  // D83D DE00 is one character as a surrogate pair: 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
  const std::uint16_t utf16[] = {0x4E2D, 0x6587, 0xD83D, 0xDE00, 0};
  const std::string gb_text = gb("中文");
  struct Case {
    const char* what;
    std::function<void()> draw;
    std::string utf8;
  };
  // Each drawing is wrapped in a lambda so that it runs in the loop, after the window is cleared.
  // Length 4 in the UTF-8 case ends one byte into 文, so only 中 remains.
  const Case cases[] = {
      {"GB", [&] { TextOut1_b(own.draw, 10, 60, gb_text.c_str(), 4, nullptr); }, "中文"},
      {"UTF-8", [&] { TextOut1_b(own.draw, 10, 60, "中文", 6, nullptr); }, "中文"},
      {"references", [&] { TextOut2_b(own.draw, 10, 60, "&#20013;&#8364;", 15, nullptr); }, "中€"},
      {"UTF-16", [&] { TextOutW_b(own.draw, 10, 60, utf16, 0, nullptr); }, "中文😀"},
      {"a length inside a character", [&] { MyXftDraw_b(own.draw, 10, 60, "中文", 4); }, "中"},
      {"on a window", [&] { TextOut11(w, 10, 60, gb_text.c_str(), 4, nullptr); }, "中文"},
  };
  for (const Case& c : cases) {
    clear(w);
    c.draw();
    const Shot drawn = shot(w);
    clear(w);
    reference(w, xftfont, 10, 60, c.utf8);
    EXPECT_TRUE(drawn == shot(w)) << c.what;
    // Two blank windows would also compare equal, so some ink is required.
    EXPECT_LT(drawn.count(kWhite), kSide * kSide) << c.what << ": nothing drawn";
  }
  // A writable array, so that a cut made in the caller's buffer would show up in the comparison.
  char text[] = "中文";
  MyXftDraw_b(own.draw, 10, 60, text, 4);
  EXPECT_STREQ(text, "中文");  // the caller's text is never cut
  MyXftDraw_b(nullptr, 10, 60, text, 6);
  MyXftDraw_b(own.draw, 10, 60, nullptr, 6);
  TextOut1_b(own.draw, 10, 60, nullptr, 6, nullptr);
  TextOutW_b(own.draw, 10, 60, nullptr, 0, nullptr);
}

TEST_F(TextDraw, TraditionalOutputSparesReferencedText) {
  // A block whose code table turns 中 into 文.
  std::vector<char> block(kJianfanRulesOffset + kMaxRulesText + 16, 0);
  // The table holds two bytes for each character, at twice its index. D6 D0 is 中, and its entry is
  // set to CE C4, which is 文.
  const int index = gb2312_index(0xD6, 0xD0);
  block[2 * index] = static_cast<char>(0xCE);
  block[2 * index + 1] = static_cast<char>(0xC4);
  // The layout and the switch are globals, so both are put back at the end. The loop uses EXPECT,
  // which carries on after a failure and still reaches the restore.
  const LMMEM saved_layout = lmmem0;
  const std::int32_t saved_big5 = big5bz;
  // Places the table at the start of the block, where the entry above was written.
  lmmem0.jianfan_off = 0;
  big5bz = 1;
  lmsetfont(1);
  const Window w = white_window();
  OwnDraw own(w);
  const std::string zhong = gb("中");
  const std::string with_reference = "&#8364;" + zhong;
  struct Case {
    const char* what;
    std::function<void()> draw;
    std::string utf8;
  };
  const Case cases[] = {
      {"converted", [&] { TextOut1_b(own.draw, 10, 60, zhong.c_str(), 2, block.data()); }, "文"},
      {"with a reference: never", [&] { TextOut1_b(own.draw, 10, 60, with_reference.c_str(), 9, block.data()); },
       "€中"},
      {"on a window", [&] { TextOut11(w, 10, 60, zhong.c_str(), 2, block.data()); }, "文"},
      {"no block: unconverted", [&] { TextOut1_b(own.draw, 10, 60, zhong.c_str(), 2, nullptr); }, "中"},
  };
  for (const Case& c : cases) {
    clear(w);
    c.draw();
    const Shot drawn = shot(w);
    clear(w);
    reference(w, xftfont, 10, 60, c.utf8);
    EXPECT_TRUE(drawn == shot(w)) << c.what;
  }
  big5bz = saved_big5;
  lmmem0 = saved_layout;
}

TEST_F(TextDraw, SymbolReferencesDrawInTheSymbolFont) {
  ASSERT_NE(smbolfont, nullptr);
  lmsetfont(1);
  // With one font in both roles the two reference pictures would be equal and could not tell which
  // was used.
  ASSERT_NE(smbolfont, xftfont);
  const Window w = white_window();
  struct Case {
    const char* what;
    const char* text;
    std::string utf8;
    bool symbol;
  };
  // 9734 is U+2606, below the limit; 19968 is U+4E00, above it. The halves of the pair, D83D and
  // DE00, also lie above it.
  const Case cases[] = {
      {"a star (below U+3100)", "&#9734;", "☆", true},
      {"a CJK character", "&#19968;", "一", false},
      {"a surrogate pair", "&#55357;&#56832;", "😀", false},
  };
  for (const Case& c : cases) {
    clear(w);
    TextOut11(w, 10, 60, c.text, static_cast<int>(std::strlen(c.text)), nullptr);
    const Shot drawn = shot(w);
    EXPECT_EQ(xftfont, xftfont1) << c.what << ": the current font stays";
    clear(w);
    reference(w, smbolfont, 10, 60, c.utf8);
    const Shot in_symbol_font = shot(w);
    clear(w);
    reference(w, xftfont, 10, 60, c.utf8);
    const Shot in_current_font = shot(w);
    EXPECT_EQ(drawn == in_symbol_font, c.symbol) << c.what;
    EXPECT_EQ(drawn == in_current_font, !c.symbol) << c.what;
  }
}

TEST_F(TextDraw, OneCachedDrawPerWindowAndNoWindowLeftBlank) {
  empty_xftdraw_cache();
  std::vector<Window> many;
  // One window more than there are slots, so the last one must be drawn without a cached draw.
  for (int i = 0; i < kXftDrawSlots + 1; ++i) many.push_back(white_window(i * 20, 300));
  TextOut11(many[0], 10, 60, "abc", 3, nullptr);
  TextOut11(many[0], 10, 90, "abc", 3, nullptr);
  // Two texts on the same window share one slot.
  EXPECT_EQ(xftdraw_cache_used(), 1);
  for (Window w : many) TextOut11(w, 10, 60, "abc", 3, nullptr);
  EXPECT_EQ(xftdraw_cache_used(), kXftDrawSlots);
  // The eleventh window has no slot but still gets its text.
  EXPECT_LT(shot(many.back()).count(kWhite), kSide * kSide);
  empty_xftdraw_cache();
  EXPECT_EQ(xftdraw_cache_used(), 0);
}

}  // namespace
}  // namespace text_test
