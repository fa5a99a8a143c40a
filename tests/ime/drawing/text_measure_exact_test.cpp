// Measuring must give exactly the ink box that Xft gives for the whole UTF-8
// form of the text in the same font, whatever shortcut it takes: every
// two-byte GB code alone, candidate lines as the layout builds them, mixed
// and odd texts, characters the font lacks, references, and the same after
// the fonts were opened again at another size.
#include "text_x11_fixture.h"

#include "ime/display/text_extents_cache.h"
#include "ime/drawing/glyph_preload.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace text_test {
namespace {

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

// What Xft itself says for the text's UTF-8 form in the current font: the
// text cut as the measuring cuts it, references resolved, UTF-8 that isutf8
// accepts taken as it is.
SIZE xft_box(const std::string& text) {
  std::string cut = text.substr(0, cut_on_char_boundary(text, kTextMaxBytes));
  // A lead byte that ends the text is half a character: left out.
  std::size_t last = 0;
  for (std::size_t i = 0; i < cut.size(); i += gb_char_len(cut, i)) last = i;
  if (!cut.empty() && last + 1 == cut.size() && static_cast<unsigned char>(cut[last]) >= 0x81 &&
      isutf8(cut.data(), cut.size()) != cut.size())
    cut.pop_back();
  char utf8[kTextUtf8Size] = {};
  if (cut.find("&#") != std::string::npos) {
    ugbtoutf8(cut.c_str(), utf8, cut.size(), sizeof utf8);
  } else {
    lmgbtoutf8(cut.c_str(), utf8, sizeof utf8);
  }
  XGlyphInfo box{};
  const int n = static_cast<int>(std::strlen(utf8));
  if (n > 0) XftTextExtentsUtf8(display, xftfont, reinterpret_cast<const FcChar8*>(utf8), n, &box);
  return SIZE{box.width, box.height};
}

SIZE measured(const std::string& text) {
  SIZE size{-1, -1};
  GetTextExtentExPointA(text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

// Every text measured (twice: once when its characters are new, once when
// they are known) equals Xft's box; returns how many differ.
int count_differences(const std::vector<std::string>& texts, const char* what) {
  int differences = 0;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& text : texts) {
      const SIZE want = xft_box(text);
      const SIZE got = measured(text);
      if (got.cx == want.cx && got.cy == want.cy) continue;
      if (++differences <= 10) {
        ADD_FAILURE() << what << ", round " << round << ": text \"" << gb_to_utf8(text) << "\" (" << text.size()
                      << " bytes) measured " << got.cx << "x" << got.cy << ", Xft says " << want.cx << "x"
                      << want.cy;
      }
    }
  }
  return differences;
}

// Every two-byte GB code alone, valid or not: GB2312, the rest of GBK, the
// user-defined areas (which the font lacks) and codes the converter refuses.
std::vector<std::string> every_two_byte_code() {
  std::vector<std::string> texts;
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail)
      texts.push_back(std::string{static_cast<char>(lead), static_cast<char>(trail)});
  return texts;
}

// Candidate lines as the layout grows them: label, hint, text, blank.
std::vector<std::string> candidate_lines() {
  const std::vector<std::vector<const char*>> pages = {
      {"是", "时", "事", "市", "使", "十", "式", "师", "史", "实"},
      {"中国", "中", "种", "重", "钟", "终", "众", "忠", "肿", "仲"},
      {"我们", "我", "窝", "握", "卧", "沃", "蜗", "涡", "斡", "挝"},
      {"，", "。", "！", "？", "：", "；", "“", "”", "（", "）"},
      {"…", "—", "《", "》", "【", "】", "、", "￥", "·", "～"},
  };
  const char* hints[] = {"", "~gmgy", "zhong", "", "(abc)"};
  std::vector<std::string> lines;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::string line;
    for (std::size_t i = 0; i < pages[p].size(); ++i) {
      line += static_cast<char>(i == 9 ? '0' : '1' + i);
      line += ':';
      if (i % 3 == 1) line += hints[p];
      line += gb(pages[p][i]);
      line += ' ';
      lines.push_back(line);
    }
    lines.push_back(line + "  ");
    lines.push_back("  " + line);
  }
  return lines;
}

std::vector<std::string> odd_texts() {
  std::string long_line, long_mixed;
  for (int i = 0; i < 230; ++i) long_line += gb("中");
  for (int i = 0; i < 90; ++i) long_mixed += std::to_string(i % 10) + ":" + gb("一二") + " ";
  return {
      "",
      " ",
      "  ",
      "a",
      "abc 123",
      "ab  ",
      "\t",
      gb("abc中文123"),
      gb("中 文"),
      gb("中文  "),
      gb("  中文"),
      gb("Ａ　Ｂ，。"),  // full-width letters and blank
      "&#13312;",            // Extension A, outside GBK
      "&#20013;&#25991;",    // 中文 as references
      gb("中") + "&#13313;" + gb("文"),
      "&#55360;&#56320;",  // a surrogate pair: U+20000
      "&#9734;abc",
      "&#0;",
      "&#1114112;",
      "\x81\x30\x81\x30",           // four-byte GB18030
      "\x82\x35\x8F\x33" "abc",     // Extension A as four bytes
      "\x95\x32\x82\x36",           // U+20000 as four bytes
      "\xAA\xA1\xAA\xA2",           // user-defined area
      "\x80" "abc",
      "abc\xFF",
      "\xB0\xA1\x7F",
      "\xB0\x30",
      gb("中文") + "\xB0",  // half a character at the end
      "中文",               // UTF-8 passes unchanged
      "\xE4\xB8\xAD" "a",   // GB bytes that read as UTF-8
      long_line,
      long_mixed,
  };
}

using TextMeasureExact = TextX11;

TEST_F(TextMeasureExact, EveryTwoByteCodeAloneAsXftMeasuresIt) {
  lmsetfont(0);
  EXPECT_EQ(count_differences(every_two_byte_code(), "menu font"), 0);
}

TEST_F(TextMeasureExact, CandidateLinesAndOddTextsInEveryFont) {
  std::vector<std::string> texts = candidate_lines();
  const std::vector<std::string> odd = odd_texts();
  texts.insert(texts.end(), odd.begin(), odd.end());
  const int fonts[] = {0, 1, 8, 20};
  for (int font : fonts) {
    lmsetfont(font);
    const std::string what = "font " + std::to_string(font);
    EXPECT_EQ(count_differences(texts, what.c_str()), 0);
  }
  // Alternating fonts: what one font knows never answers for another.
  for (int font : {0, 8, 0, 8}) {
    lmsetfont(font);
    EXPECT_EQ(count_differences(candidate_lines(), "alternating fonts"), 0);
  }
  lmsetfont(0);
}

TEST_F(TextMeasureExact, FontsOpenedAgainAtOtherSizes) {
  const std::vector<std::string> lines = candidate_lines();
  int previous_width = 0;
  for (int size : {20, 40, 28, 40}) {
    lmsetfont(size);  // closes the previous font of this role, opens one of this size
    const std::string what = "size " + std::to_string(size);
    EXPECT_EQ(count_differences(lines, what.c_str()), 0);
    const int width = measured(lines.back()).cx;
    EXPECT_NE(width, previous_width) << what;
    previous_width = width;
  }
  for (int size : {9, 7, 2}) {  // the roles' own fonts opened again
    lmsetfont(size);
    EXPECT_EQ(count_differences(lines, "reopened role font"), 0);
  }
  lmsetfont(0);
}

// The start-up preload leaves the common characters' boxes remembered, and
// what it remembered measures exactly as Xft does.
TEST_F(TextMeasureExact, PreloadedBoxesMeasureAsXftDoes) {
  lmsetfont(0);
  clear_text_extents();
  start_glyph_preload();
  wait_for_glyph_preload();
  EXPECT_GE(text_extents_cached(), 6700u);  // GB2312's 6,763 characters and its symbol rows
  EXPECT_EQ(count_differences(candidate_lines(), "after the preload"), 0);
  EXPECT_EQ(count_differences(every_two_byte_code(), "every code after the preload"), 0);
}

}  // namespace
}  // namespace text_test
