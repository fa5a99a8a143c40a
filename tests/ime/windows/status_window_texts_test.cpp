// The status bar's texts and placement without an X server: the mode name
// in every mode and style, the hover hints with their rectangles, the skin
// check and the bottom-right placement against the dock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/system_keys.h"
#include "ime/windows/skins.h"
#include "ime/windows/status_layout.h"
#include "ime/windows/status_window.h"
#include "ime/windows/window_handlers.h"

namespace {

class StatusTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = szsj1;
    saved_width_ = xStatusWi;
    szsj1.pinyin_mode = 0;
    szsj1.double_pinyin = 0;
    szsj1.learning_off = 0;
    fywbbz = 0;
    ggxsbz0 = 0;
    xStatusWi = 600;
    rcSk = RECT{500, 2, 520, 22};
    rc2 = RECT{470, 2, 490, 22};
    rc3 = RECT{440, 2, 460, 22};
    rc4 = RECT{410, 2, 430, 22};
    rcSk1 = RECT{380, 2, 400, 22};
    rcMode = RECT{350, 2, 370, 22};
    rcName = RECT{10, 2, 90, 22};
    rcfp = RECT{540, 20, 550, 40};
  }
  void TearDown() override {
    szsj1 = saved_;
    xStatusWi = saved_width_;
    ggxsbz0 = 0;
    fywbbz = 0;
  }
  static std::string hint(int element) {
    ggxsbz0 = element;
    char buffer[kTxtbuf0Size];
    std::memset(buffer, 'x', sizeof buffer);
    getczsm(buffer, sizeof buffer);
    return buffer;
  }

 private:
  SZSJ saved_{};
  int saved_width_ = 0;
};

TEST_F(StatusTexts, ModeNameIsLongInStyleZeroAndShortInTheOthers) {
  struct Case {
    int pinyin, double_pinyin;
    const char* long_name;
    const char* short_name;
  } cases[] = {
      {1, 1, "divo", "快拼"},
      {1, 0, "霁峰拼音", "拼音"},
      {0, 0, "星舟五笔", "五笔"},
      {0, 1, "星舟五笔", "五笔"},  // double Pinyin alone does not leave Wubi
  };
  for (const Case& c : cases) {
    szsj1.pinyin_mode = static_cast<std::uint8_t>(c.pinyin);
    szsj1.double_pinyin = static_cast<std::uint8_t>(c.double_pinyin);
    for (int style = 0; style <= 3; ++style) {
      szsj1.window_style = static_cast<std::uint8_t>(style);
      std::memset(lmname, 'x', sizeof lmname);
      setsrfname();
      EXPECT_STREQ(lmname, style == 0 ? c.long_name : c.short_name)
          << "pinyin " << c.pinyin << " double " << c.double_pinyin << " style " << style;
    }
  }
}

TEST_F(StatusTexts, HoverHintsAndTheirRectanglesPerElement) {
  struct Case {
    int element;
    const char* text;
    RECT* rect;  // null: the rectangle stays empty
  } cases[] = {
      {1, "保密开关：为学习状态，系统会记录你的输入内容。", &rcSk},
      {2, "增加词组：在文本中选中要增加的词组后点击这里。", &rc2},
      {3, "", &rc3},
      {4, "转换屏幕操作键盘。", &rc4},
      {5, "符号键盘。快捷键：双击右SHIFT，关闭：单击右SHIFT。", &rcSk1},
      {6, "全角半角转换。快捷键：SHIFT＋空格键。", &rcMode},
      {7, "五笔拼音转换。快捷键：右CTRL。英数转换：右SHIFT。", &rcName},
      {8, "", nullptr},
      {9, "", nullptr},
      {0, "", nullptr},
  };
  for (const Case& c : cases) {
    tsrc5 = RECT{1, 1, 1, 1};
    EXPECT_EQ(hint(c.element), c.text) << "element " << c.element;
    const RECT want = c.rect ? *c.rect : RECT{0, 0, 0, 0};
    EXPECT_EQ(tsrc5.left, want.left) << "element " << c.element;
    EXPECT_EQ(tsrc5.bottom, want.bottom) << "element " << c.element;
  }
}

TEST_F(StatusTexts, HintsFollowTheModeTheLearningSwitchAndANarrowBar) {
  szsj1.learning_off = 1;
  EXPECT_EQ(hint(1), "保密开关：为保密状态，系统不会记录你的输入内容。");
  fywbbz = 1;
  EXPECT_EQ(hint(2), "ruda使用说明。");
  szsj1.pinyin_mode = 1;
  EXPECT_EQ(hint(2), "霁峰拼音使用说明。") << "Pinyin mode wins over free-form Wubi";
  xStatusWi = 509;
  EXPECT_EQ(hint(7), "五笔拼音转换。快捷键：右CTRL。");
  xStatusWi = 510;
  EXPECT_EQ(hint(7), "五笔拼音转换。快捷键：右CTRL。英数转换：右SHIFT。");
}

TEST_F(StatusTexts, AShortBufferGetsWholeCharactersOnly) {
  ggxsbz0 = 4;  // "转换屏幕操作键盘。": three bytes per character
  char buffer[8];
  getczsm(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "转换") << "7 bytes of room hold two whole characters";
}

TEST(StatusPlacement, OffScreenBarsGoToTheCornerClearOfTheDock) {
  const int w = 155;
  const int h = 30;
  struct Case {
    POINT current;
    int dock_side, dock_size, reserve;
    POINT want;
  } cases[] = {
      {{100, 100}, 1, 40, 0, {100, 100}},              // on the screen: stays
      {{1920 - w, 1080 - h}, 1, 40, 0, {1920 - w, 1080 - h}},  // the last place that fits
      {{0, 100}, 1, 40, 0, {1920 - w - 10, 1080 - h - 40}},  // bottom dock
      {{100, 1080}, 2, 60, 0, {1920 - w - 60, 1080 - h}},    // right dock
      {{1900, 100}, 3, 40, 0, {1920 - w - 10, 1080 - h}},    // top dock
      {{100, -5}, 4, 40, 0, {1920 - w - 10, 1080 - h}},      // left dock
      {{0, 0}, 1, 40, 322, {1920 - w - 10 - 322, 1080 - h - 40}},  // double-Pinyin keyboard
  };
  for (const Case& c : cases) {
    StatusScreen screen{1920, 1080, c.dock_side, c.dock_size, 10, c.reserve};
    const POINT got = status_position(c.current, w, h, screen);
    EXPECT_EQ(got.x, c.want.x) << "from " << c.current.x << "," << c.current.y << " dock " << c.dock_side;
    EXPECT_EQ(got.y, c.want.y) << "from " << c.current.x << "," << c.current.y << " dock " << c.dock_side;
  }
}

TEST(StatusSkinCheck, TestsThePicturesTheLoaderKeepsInEveryMode) {
  std::vector<char> skin(skin_area::kRegionSize, 0);
  EXPECT_EQ(istpbmppng(nullptr), 4);
  EXPECT_EQ(istpbmppng(skin.data()), 1);
  std::memcpy(skin.data() + skin_area::kSoftKeyPictureSmall, "BM", 2);
  EXPECT_EQ(istpbmppng(skin.data()), 2);
  std::memcpy(skin.data() + skin_area::kKeyFace0, "BM", 2);
  EXPECT_EQ(istpbmppng(skin.data()), 3);
  std::memcpy(skin.data() + skin_area::kKeyFace1, "BM", 2);
  EXPECT_EQ(istpbmppng(skin.data()), 0);
  // The block at the soft-keyboard picture holds the big-key name list in
  // big-keyboard mode: it is no picture and must not force a reload.
  std::memcpy(skin.data() + skin_area::kSoftKeyPicture, "pmjp", 4);
  EXPECT_EQ(istpbmppng(skin.data()), 0);
}

}  // namespace

namespace {

// The long bars repeat the picture's columns right of the left cap (15..99
// of a 100-wide picture) every 85 pixels, then lay the two caps on top.
TEST(LongStatusBar, PictureColumnsAreTiledThenCapped) {
  const std::vector<BarSlice> slices = long_bar_slices(600, 100);
  ASSERT_EQ(slices.size(), 10u);  // 8 tiles (0, 85, ..., 595) and 2 caps
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(slices[i].dst_x, static_cast<int>(85 * i));
    EXPECT_EQ(slices[i].src_x, 15);
    EXPECT_EQ(slices[i].width, 85);
  }
  EXPECT_EQ(slices[8].dst_x, 0);
  EXPECT_EQ(slices[8].src_x, 0);
  EXPECT_EQ(slices[8].width, 15);
  EXPECT_EQ(slices[9].dst_x, 585);
  EXPECT_EQ(slices[9].src_x, 85);
  EXPECT_EQ(slices[9].width, 15);
  // A picture too narrow for its two caps draws nothing.
  EXPECT_TRUE(long_bar_slices(600, 30).empty());
  EXPECT_TRUE(long_bar_slices(0, 100).empty());
}

}  // namespace
