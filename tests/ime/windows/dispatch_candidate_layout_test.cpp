// The candidate window's layout as pure arithmetic: measured font sizes and
// screen geometry are given, nothing is drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/windows/candidate_window.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/display/screen_geometry.h"
#include "ime/windows/status_layout.h"
#include "ime/windows/window_handlers.h"

namespace {

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

// The layout takes the measured sizes as arguments and everything else from globals. Each test
// therefore starts from one known set: style 3, a 16 pixel font, Wubi, a page of three, one 1280 x
// 800 monitor, and the caret at (500, 300).
class CandLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_settings_ = szsj1;
    saved_colours_ = lmclersj0;
    saved_hzcbuf_ = hzcbuf;
    // Long text is read through this global pointer, so a zeroed buffer owned by the fixture
    // stands in for the loaded one. TearDown must put the old pointer back, because the buffer
    // goes away with the fixture.
    hzcbuf = text_area_.data();
    szsj1.window_style = 3;
    szsj1.status_font_px = 16;
    szsj1.window_zoom = 0;
    szsj1.pinyin_mode = 0;
    szsj1.sentence_prompt = 0;
    fywbbz = 0;
    lmclersj0.font_class = 12;
    lumo = LUMO{};
    lumo.key_count = 2;
    lumo.page_count = 3;
    dw1 = 0;
    hzcs = 3;
    pyxg1 = 0;
    qvckbli = 0;
    one_monitor(1280, 800);
    // The bar's x decides which monitor counts, and its y is the line that long text is placed
    // above.
    ckwz = POINT{1100, 740};
    comprc = RECT{500, 300, 500, 300};  // the caret
    compcandbz = 0;
  }
  void TearDown() override {
    szsj1 = saved_settings_;
    lmclersj0 = saved_colours_;
    hzcbuf = saved_hzcbuf_;
    lumo = LUMO{};
    dw1 = 0;
    hzcs = 0;
    comprc = RECT{};
    compcandbz = 0;
  }
  static void one_monitor(int w, int h) {
    // With a single monitor the whole screen and monitor 1 have the same size, and monitor 2 is
    // zero.
    screenzs = 1;
    screen_w = screenx1 = w;
    screen_h = screeny1 = h;
    screenx2 = screeny2 = 0;
  }
  static void two_monitors() {
    // The monitors lie side by side: 1280 + 1920 = 3200 wide, as high as the taller one. Monitor 2
    // begins at x = 1280.
    screenzs = 2;
    screenx1 = 1280;
    screeny1 = 800;
    screenx2 = 1920;
    screeny2 = 1080;
    screen_w = 3200;
    screen_h = 1080;
  }
  void set_long_text(const std::string& text) {
    // Clearing the whole buffer first ends the text with a zero and removes the tail of a longer
    // earlier text. The text must fit behind kLongTextOffset, as the copy has no bound of its own.
    std::memset(text_area_.data(), 0, text_area_.size());
    std::memcpy(text_area_.data() + kLongTextOffset, text.data(), text.size());
  }
  static RECT layout(int char_w, int char_h, int widest, int* result = nullptr) {
    // The rectangle starts at zero. `result` is for tests that ask whether there is a window at
    // all; the call also updates globals such as uiCandpt, rcfp and lumo.page_count, which tests
    // read afterwards.
    RECT r{};
    const int got = layout_candidate_window(CandMeasure{char_w, char_h, widest}, &r);
    if (result) *result = got;
    return r;
  }

 private:
  std::vector<char> text_area_ = std::vector<char>(kHzcbufSize, 0);
  SZSJ saved_settings_{};
  CLERSJ saved_colours_{};
  char* saved_hzcbuf_ = nullptr;
};

TEST_F(CandLayout, LinePaddingByFontSize) {
  // The padding does not simply grow or shrink with the font, so the cases sit on both sides of
  // its steps: 24 gives 7, 23 gives 6, 15 gives 7 again, 14 gives 6.
  const struct {
    int font, padding;
  } cases[] = {{40, 7}, {24, 7}, {23, 6}, {16, 6}, {15, 7}, {14, 6}, {13, 6}, {12, 7}, {11, 8}, {6, 8}};
  for (const auto& c : cases) EXPECT_EQ(cand_line_padding(c.font), c.padding) << c.font;
}

TEST_F(CandLayout, ListHeight) {
  // A line is as high as the larger of font plus padding (16 + 6 = 22) and the measured height.
  // One candidate comes to 22 + 10 = 32 and is raised to 50.
  const struct {
    const char* name;
    int pages, line, pinyin, height;
  } cases[] = {
      {"three Wubi candidates at 16: font + padding wins", 3, 18, 0, 3 * 22 + 10},
      {"a taller measured line wins", 3, 30, 0, 3 * 30 + 10},
      {"Pinyin adds 10", 3, 18, 1, 3 * 22 + 20},
      {"one candidate: at least 50", 1, 18, 0, 50},
      {"empty page", 0, 18, 0, 50},
  };
  for (const auto& c : cases) {
    lumo.page_count = c.pages;
    szsj1.pinyin_mode = static_cast<std::uint8_t>(c.pinyin);
    EXPECT_EQ(getCandY(c.line), c.height) << c.name;
  }
}

TEST_F(CandLayout, ItemsOfTheCandidateLine) {
  // Wubi, two keys typed: each item is label, ':', the hint column padded to
  // the key count, the text.
  const std::string line = "1:  " + gb("工") + " 2:a " + gb("式") + " 3:ll" + gb("五笔") + " 0:x " + gb("字");
  // The two spaces after "1:" are the padded, empty hint column. They belong to the item, so they
  // must not be taken for the gap before the next one.
  EXPECT_EQ(candidate_measure_item(line.c_str(), 0), "1:  " + gb("工"));
  EXPECT_EQ(candidate_measure_item(line.c_str(), 1), "2:a " + gb("式"));
  EXPECT_EQ(candidate_measure_item(line.c_str(), 2), "3:ll" + gb("五笔"));
  // Indexes count positions, not labels: index 3 is the item labelled 0, so 4 is the first one
  // past the end.
  EXPECT_EQ(candidate_measure_item(line.c_str(), 4), "") << "past the last item";
  // Drawn: the hint column (the key count's bytes) is left out.
  EXPECT_EQ(candidate_draw_item(line.c_str(), 0, 2), "1:" + gb("工"));
  // Two bytes, "a ", are dropped after the colon, so "2:a " plus the text becomes "2:" plus the
  // text.
  EXPECT_EQ(candidate_draw_item(line.c_str(), 1, 2), "2:" + gb("式"));
  EXPECT_EQ(candidate_draw_item(line.c_str(), 2, 2), "3:" + gb("五笔"));
  // Pinyin lines have no hint column.
  const std::string pinyin = "1:" + gb("中国") + " 2:" + gb("中");
  EXPECT_EQ(candidate_draw_item(pinyin.c_str(), 1, 0), "2:" + gb("中"));
  // Only the first 200 bytes are measured.
  const std::string long_line = "1:" + std::string(250, 'a');
  EXPECT_EQ(candidate_measure_item(long_line.c_str(), 0).size(), 200u);
}

TEST_F(CandLayout, OpensBelowTheCaretWithTheWidestItem) {
  // The window keeps the caret's x and opens 5 pixels lower. The measured height of 15 is below 16
  // + 6, so three lines of 22 plus 10 make 76.
  const RECT r = layout(16, 15, 150);
  EXPECT_EQ(r.left, 500);
  EXPECT_EQ(r.top, 305);
  EXPECT_EQ(r.right - r.left, 190) << "widest + 40";
  EXPECT_EQ(r.bottom - r.top, 3 * 22 + 10);
  // Position and size are also left in uiCandpt and uiCandpt0, which must agree with the returned
  // rectangle.
  EXPECT_EQ(uiCandpt[0], 500);
  EXPECT_EQ(uiCandpt[1], 305);
  EXPECT_EQ(uiCandpt0[0], 190);
  EXPECT_EQ(uiCandpt0[1], 76);
  // 30 + 40 would be 70, which is raised to the least width.
  EXPECT_EQ(layout(16, 15, 30).right - 500, 100) << "a narrow list is 100 wide";
}

TEST_F(CandLayout, OpensAboveWhenTheCompositionWindowSaysSo) {
  compcandbz = 1;
  EXPECT_EQ(layout(16, 15, 150).top, 298) << "2 pixels above the composition window";
}

TEST_F(CandLayout, KeptOnTheScreen) {
  // The list is 190 wide here. From x = 1200 it would end at 1390, so on monitor 1 it moves back
  // to 1090. The bar, not the caret, picks the monitor: with the bar on monitor 2 the same list
  // may cross the border at 1280, and the limit is 3200.
  const struct {
    const char* name;
    bool two;
    int bar_x, caret_x, x;
  } cases[] = {
      {"one monitor, room enough", false, 1100, 500, 500},
      {"one monitor, ends at the right edge", false, 1100, 1200, 1280 - 190},
      {"bar on monitor 1: ends at monitor 1's edge", true, 900, 1200, 1280 - 190},
      {"bar on monitor 1, caret already past it", true, 900, 1500, 1280 - 190},
      {"bar on monitor 2: only the screen's edge counts", true, 2000, 1200, 1200},
      {"bar on monitor 2, at the screen's edge", true, 2000, 3100, 3200 - 190},
  };
  for (const auto& c : cases) {
    if (c.two) {
      two_monitors();
    } else {
      one_monitor(1280, 800);
    }
    ckwz.x = c.bar_x;
    comprc = RECT{c.caret_x, 300, c.caret_x, 300};
    EXPECT_EQ(layout(16, 15, 150).left, c.x) << c.name;
  }
}

TEST_F(CandLayout, LongTextIsCentredAboveTheStatusBar) {
  szsj1.window_style = 0;
  lmclersj0.font_class = 6;
  // A nonzero dw1 switches the layout to long text. The measured item width no longer matters, so
  // 0 is passed, and the number of text lines comes back in dw2.
  dw1 = 2;
  set_long_text(std::string(50, 'x'));
  RECT r = layout(16, 15, 0);
  EXPECT_EQ(dw2, 1);
  EXPECT_EQ(r.right - r.left, 600);
  EXPECT_EQ(r.bottom - r.top, 50) << "25 + 10, then the window's least height";
  EXPECT_EQ(r.left, (1280 - 600) / 2);
  EXPECT_EQ(r.top, 740 - (50 + 10)) << "10 pixels above the bar";

  // The width goes in steps of font_class: 14 gives 900, 13 and 9 give 750, 8 gives 600. Level 1
  // in qvckbli widens class 8 from 600 to 800.
  const struct {
    int font_class, level, width;
  } widths[] = {{14, 0, 900}, {13, 0, 750}, {9, 0, 750}, {8, 0, 600}, {8, 1, 800}};
  for (const auto& w : widths) {
    lmclersj0.font_class = w.font_class;
    qvckbli = w.level;
    EXPECT_EQ(layout(16, 15, 0).right - layout(16, 15, 0).left, w.width) << w.font_class << "/" << w.level;
  }
  qvckbli = 0;
  lmclersj0.font_class = 6;

  set_long_text(std::string(150, 'x') + "\r\n" + "end");
  r = layout(16, 15, 0);
  EXPECT_EQ(dw2, 4) << "70 + 70 + 10 bytes, then the line after the break";
  EXPECT_EQ(r.bottom - r.top, 4 * 25 + 10);

  // 40 - (110 + 10) would be -80, off the screen, so the top is held at 10.
  ckwz.y = 40;  // no room above the bar
  EXPECT_EQ(layout(16, 15, 0).top, 10);

  two_monitors();
  ckwz = POINT{2000, 700};
  EXPECT_EQ(layout(16, 15, 0).left, 1280 + (1920 - 600) / 2) << "centred on the bar's monitor 2";
  ckwz = POINT{100, 700};
  EXPECT_EQ(layout(16, 15, 0).left, (1280 - 600) / 2);
}

TEST_F(CandLayout, LongTextLines) {
  const std::string zhong = gb("中");
  const struct {
    const char* name;
    std::string text;
    std::vector<std::size_t> sizes;
  } cases[] = {
      {"empty", "", {}},
      {"short", "abc", {3}},
      {"cut at 70 bytes", std::string(75, 'a'), {70, 5}},
      {"a GB character is never split", std::string(69, 'a') + zhong + "b", {71, 1}},
      {"control bytes break and are dropped", "ab\r\n\tcd", {2, 2}},
  };
  for (const auto& c : cases) {
    const auto lines = long_text_lines(c.text.c_str(), c.text.size() + 1);
    std::vector<std::size_t> sizes;
    for (const auto& l : lines) sizes.push_back(l.size());
    EXPECT_EQ(sizes, c.sizes) << c.name;
  }
}

TEST_F(CandLayout, StylesWithoutTheWindow) {
  // Starts at -1 so that a result that was never written cannot pass for 0 or 1.
  int result = -1;
  szsj1.window_style = 2;
  layout(16, 15, 150, &result);
  EXPECT_EQ(result, 0);
  szsj1.window_style = 4;
  layout(16, 15, 150, &result);
  EXPECT_EQ(result, 0);
  dw1 = 2;  // a long text shows in every style
  set_long_text("abc");
  layout(16, 15, 150, &result);
  EXPECT_EQ(result, 1);

  // Long text takes precedence over the style, so it has to be off before style 1 can show its
  // fixed 80 x 50, which ignores the widest item of 150.
  dw1 = 0;
  szsj1.window_style = 1;  // candidates in the bar: a token window at the bar
  const RECT r = layout(16, 15, 150, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(r.left, ckwz.x);
  EXPECT_EQ(r.top, ckwz.y);
  EXPECT_EQ(r.right - r.left, 80);
  EXPECT_EQ(r.bottom - r.top, 50);
}

TEST_F(CandLayout, OutOfRangePageCountIsEmpty) {
  // The count is corrected in lumo itself, so later readers of the page see an empty one too.
  lumo.page_count = 11;
  layout(16, 15, 150);
  EXPECT_EQ(lumo.page_count, 0);
  lumo.page_count = -1;
  layout(16, 15, 150);
  EXPECT_EQ(lumo.page_count, 0);
}

TEST_F(CandLayout, PageMarks) {
  // Zeroed first, so a right edge still at 0 shows that the layout left the marks alone.
  rcfp = rchp = RECT{};
  lumo.next_page = 0;
  lumo.prev_page = 0;
  layout(18, 15, 150);
  EXPECT_EQ(rchp.right, 0) << "no marks without another page";

  // One neighbouring page is enough to place both marks: prev_page is still 0, yet rcfp is set as
  // well.
  lumo.next_page = 1;
  const RECT r = layout(18, 15, 150);
  const int h = r.bottom - r.top;
  EXPECT_EQ(rcfp.left, 5);
  EXPECT_EQ(rcfp.right, 5 + 18);
  EXPECT_EQ(rcfp.top, h - 19);
  EXPECT_EQ(rcfp.bottom, h - 19 + 20);
  EXPECT_EQ(rchp.left, 35);
  EXPECT_EQ(rchp.right, 35 + 18);
  EXPECT_EQ(rchp.top, rcfp.top);

  // Widths from 16 to 80 are used as measured; 15 and 81 fall outside and both become 16.
  const struct {
    int char_w, mark;
  } sizes[] = {{15, 16}, {16, 16}, {80, 80}, {81, 16}};
  for (const auto& s : sizes) {
    layout(s.char_w, 15, 150);
    EXPECT_EQ(rcfp.right - rcfp.left, s.mark) << s.char_w;
  }
  compcandbz = 1;
  layout(18, 15, 150);
  EXPECT_EQ(rcfp.top, 1) << "above the composition window the marks go to the top";
}

}  // namespace
