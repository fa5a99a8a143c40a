// The soft keyboard's key slots, window sizes, placement, drag steps and
// hit tests, as tables over the layout's globals (no X server needed).
#include <gtest/gtest.h>

#include "ime/softkey/softkey_settings_page.h"
#include "softkey_fixture.h"

namespace {

// Checks geometry without a window. For the small form setkeyrect fills rckey and the size in
// lumoskx and lumosky; for the big form and the collapsed bar setkeyrect1 does. getlms2 and
// getlms7 turn a point into a slot, MoveSKWindow(nullptr) lays out and places the window in skwzx
// and skwzy, and drag_target works out one drag step. Form, page and settings must be set before
// the layout, and the layout made before a hit test or a drag, because those rest on the globals
// it left behind.
class SoftKeyLayout : public SoftKeyState {};

struct SlotCase {
  int slot;
  RECT rect;
};

// Slots that a table leaves out are not checked, so the tables name mainly the ends of rows and
// the keys of unusual width.
void expect_slots(const std::vector<SlotCase>& cases, const char* what) {
  for (const SlotCase& c : cases) EXPECT_EQ(rckey[c.slot], c.rect) << what << ", slot " << c.slot;
}

TEST_F(SoftKeyLayout, SmallKeyboardPages) {
  // Letter keys are 34 wide and 53 high. Slot 16 ends the first row at 2 + 10 * 34 = 342; the next
  // row starts half a key further right, at 19, and its slot 26 begins at 19 + 9 * 34 = 325.
  const std::vector<SlotCase> tabs_letters = {
      {0, {2, 2, 40, 55}},    {1, {40, 2, 116, 55}},  {4, {268, 2, 344, 55}}, {5, {344, 2, 382, 55}},
      {6, {2, 55, 36, 108}},  {16, {342, 55, 376, 108}}, {17, {19, 108, 53, 161}}, {26, {325, 108, 359, 161}},
      {27, {2, 161, 36, 214}}, {37, {342, 161, 376, 214}}, {58, {357, 108, 380, 161}},
  };
  small(1);
  setkeyrect();
  EXPECT_EQ(lumoskx, 384);
  EXPECT_EQ(lumosky, 216);
  EXPECT_EQ(rckey0, (RECT{0, 0, 384, 216}));
  EXPECT_EQ(rckey1, (RECT{2, 2, 380, 212}));
  expect_slots(tabs_letters, "letters");

  // Four rows of ten keys, 34 by 42, each row 11 or 12 pixels further right than the one above.
  // Slot 15 begins at 2 + 9 * 34 = 308 and slot 45 at 36 + 9 * 34 = 342.
  const std::vector<SlotCase> symbols = {
      {0, {2, 2, 40, 44}},    {3, {192, 2, 268, 44}}, {6, {2, 44, 36, 86}},    {15, {308, 44, 342, 86}},
      {16, {13, 86, 47, 128}}, {26, {24, 128, 58, 170}}, {36, {36, 170, 70, 212}}, {45, {342, 170, 376, 212}},
  };
  for (int page : {3, 4}) {
    small(page);
    setkeyrect();
    expect_slots(symbols, page == 3 ? "symbols" : "emoji");
  }

  small(2);
  setkeyrect();
  // Slot 8 spans y 16 to 208 and so also lies beneath the tabs and slot 6; where they overlap, the
  // hit test must answer with the lower slot.
  expect_slots({{6, {4, 48, 376, 162}}, {7, {4, 48, 376, 16}}, {8, {4, 16, 376, 208}}}, "short texts");
}

// The page itself is rewritten, not only its layout: the painter, the
// labels and the hit tests all read it afterwards.
TEST_F(SoftKeyLayout, PagesOutsideTheRangeBecomeTheLettersPage) {
  // Page 5 belongs to the big form alone, so it is turned into page 1 here but is missing from the
  // big keyboard's list below.
  for (int page : {0, 5, 6, -1}) {
    small(page);
    setkeyrect();
    EXPECT_EQ(skna, 1) << "small, page " << page;
    EXPECT_EQ(rckey[58], (RECT{357, 108, 380, 161})) << "page " << page;
    EXPECT_EQ(rckey[6], (RECT{2, 55, 36, 108})) << "page " << page;
  }
  for (int page : {0, 6, -1}) {
    big(page);
    setkeyrect1();
    EXPECT_EQ(skna, 1) << "big, page " << page;
    EXPECT_EQ(rckey[kBigOpenBracket], (RECT{80, 255, 119, 310})) << "big, page " << page;
  }
  big(5);
  setkeyrect1();
  EXPECT_EQ(skna, 5) << "the settings page lives in the big layout";
  bigkeybz = kCollapsedBar;
  skna = 0;
  setkeyrect1();
  EXPECT_EQ(skna, 1) << "the bar opens again on the letters page";
}

TEST_F(SoftKeyLayout, EveryLayoutClearsTheSlotsOfTheLastOne) {
  small(3);
  setkeyrect();
  // The point lies in slot 39, which runs from 36 + 3 * 34 = 138 to 172 in the row from 170 to
  // 212.
  ASSERT_GT(getlms2(150, 190), 6) << "a symbol key of the last row";
  small(2);
  setkeyrect();
  // The symbol page's slots 9..45 are gone; the short-text band answers.
  EXPECT_EQ(getlms2(150, 190), 9);
  // A hit test reports one slot and cannot show what else is still filled, so a slot of the old
  // page is read directly.
  EXPECT_EQ(rckey[40], (RECT{0, 0, 0, 0}));
  big(1);
  setkeyrect1();
  big(3);
  setkeyrect1();
  EXPECT_EQ(rckey[kBigSpace], (RECT{0, 0, 0, 0})) << "the letters page's space bar on a symbol page";
  EXPECT_EQ(rckey[kBigPositionUpDown], (RECT{0, 0, 0, 0}));
}

TEST_F(SoftKeyLayout, BigKeyboardSizes) {
  struct Case {
    int size;
    // c is the height of the top lane: the second row starts at c + 2, so 44 gives 46. row and o
    // are the height and width of an ordinary key, tab is the width of a tab, and wide is the
    // value expected in mkey0.
    int w, h, c, row, o, tab, wide;
  } cases[] = {
      {0, 504, 312, 44, 55, 39, 82, 50},
      {1, 600, 336, 47, 59, 47, 100, 60},
      {2, 672, 348, 49, 61, 53, 113, 66},
      {7, 504, 312, 44, 55, 39, 82, 50},  // any other value counts as 0
  };
  for (const Case& c : cases) {
    big(1, c.size);
    setkeyrect1();
    EXPECT_EQ(lumoskx, c.w) << c.size;
    EXPECT_EQ(lumosky, c.h) << c.size;
    EXPECT_EQ(mkey0, c.wide) << c.size;
    EXPECT_EQ(rckey[kBigRowTwoLeft].top, c.c + 2) << c.size;
    EXPECT_EQ(rckey[kBigEsc].bottom - rckey[kBigEsc].top, c.row) << c.size;
    EXPECT_EQ(rckey[13].right - rckey[13].left, c.o) << c.size;
    EXPECT_EQ(rckey[8].right - rckey[8].left, c.tab) << c.size;
  }
}

TEST_F(SoftKeyLayout, BigKeyboardSizeZeroSlots) {
  big(1);
  setkeyrect1();
  // Slot 0, the whole top bar, covers slots 1 to 3, so which of them answers a hit depends on the
  // typing state. The five tabs share the space between the side buttons: (456 - 46) / 5 = 82,
  // which puts slot 11 at 46 + 4 * 82 = 374.
  expect_slots({{0, {2, 4, 501, 42}},    {1, {2, 2, 41, 46}},     {2, {460, 2, 499, 46}},   {3, {41, 4, 460, 42}},
                {4, {2, 46, 46, 90}},    {5, {456, 46, 499, 90}}, {6, {46, 46, 456, 90}},   {7, {46, 46, 128, 90}},
                {11, {374, 46, 456, 90}}, {12, {2, 90, 41, 145}},  {23, {431, 90, 499, 145}}, {24, {2, 145, 55, 200}},
                {35, {445, 145, 499, 200}}, {36, {2, 200, 70, 255}}, {47, {460, 200, 499, 255}},
                {48, {2, 255, 80, 310}},  {49, {80, 255, 119, 310}}, {51, {158, 255, 353, 310}},
                {52, {353, 255, 431, 310}}, {53, {431, 255, 465, 310}}, {54, {465, 255, 499, 310}}},
               "letters, size 0");
  big(3);
  setkeyrect1();
  // On symbol pages the fourth row's keys take slots from 60 on, 39 wide: slot 69 starts at 80 + 9
  // * 39 = 431. Slot 70 gets the 29 pixels left up to 499.
  expect_slots({{48, {2, 255, 80, 310}}, {60, {80, 255, 119, 310}}, {69, {431, 255, 470, 310}},
                {70, {470, 255, 499, 310}}},
               "symbols, size 0");
  big(2);
  setkeyrect1();
  expect_slots({{12, {2, 90, 499, 308}}, {13, {0, 0, 0, 0}}}, "short-text page area");
}

// The settings page's widgets take slots 12..22 with the layout, placed from
// the page area's corner (2, 90); the area itself is kept for the painter.
TEST_F(SoftKeyLayout, TheSettingsPageLaysOutItsWidgets) {
  big(5);
  setkeyrect1();
  EXPECT_EQ(settings_page_area(), (RECT{2, 90, 499, 308}));
  // Counted from the corner (2, 90), slot 12 starts 30 across and 25 down, at (32, 115), and is 60
  // by 25. Slots 18 to 21 step by 80, so slot 21 starts at 32 + 3 * 80 = 272.
  expect_slots({{12, {32, 115, 92, 140}},   // 小
                {14, {152, 115, 212, 140}}, // 大
                {15, {342, 115, 482, 139}}, // font size
                {16, {380, 160, 480, 195}}, // 数据管理
                {17, {380, 198, 480, 233}}, // 参数设置
                {18, {32, 193, 112, 218}},  // 象牙白
                {21, {272, 193, 352, 218}}, // 银光灰
                {22, {62, 266, 142, 291}},  // the key colour
                {23, {0, 0, 0, 0}}},
               "settings page");
  EXPECT_EQ(getlms2(250, 250), 0) << "between the widgets nothing answers";
}

TEST_F(SoftKeyLayout, TheSettingsPageKeepsTheSizeShownBeforeIt) {
  // A layout of another page has to come first: page 5 takes its size from that one and not from
  // the setting.
  big(1, 0);
  setkeyrect1();
  big(5, 2);  // size 2 chosen on the settings page
  setkeyrect1();
  EXPECT_EQ(lumoskx, 504) << "the new size waits until the page is left";
  big(3, 2);
  setkeyrect1();
  EXPECT_EQ(lumoskx, 672);
  big(5, 1);
  setkeyrect1();
  EXPECT_EQ(lumoskx, 672);
}

TEST_F(SoftKeyLayout, CollapsedBar) {
  bigkeybz = kCollapsedBar;
  setkeyrect1();
  EXPECT_EQ(lumoskx, 84);
  EXPECT_EQ(lumosky, 42);
  expect_slots({{0, {0, 0, 42, 42}}, {1, {42, 0, 84, 42}}, {2, {0, 0, 0, 0}}}, "bar");
}

// getlms2 answers with slot + 1 so that 0 can mean no key. A point must lie strictly between the
// edges: x = 36 is the right edge of slot 6 and the left edge of slot 7, and hits neither.
TEST_F(SoftKeyLayout, HitTestIsStrictAndFiltersBySlot) {
  struct Case {
    const char* what;
    int form, page;
    // Goes into lumo.key_count. On the big letters page a count above 0 makes slot 0 answer for
    // the whole top bar; at 0 it is passed over and the buttons and the lane answer instead.
    std::int64_t typing;
    int x, y;
    int hit;  // slot + 1, 0 none
  } cases[] = {
      {"small: inside the first symbol key", kSmallKeyboard, 3, 0, 19, 65, 7},
      {"small: on the left border", kSmallKeyboard, 3, 0, 2, 65, 0},
      {"small: on a shared border", kSmallKeyboard, 3, 0, 36, 65, 0},
      {"small: on the top border", kSmallKeyboard, 3, 0, 19, 44, 0},
      {"small: the switch picture", kSmallKeyboard, 1, 0, 370, 130, 59},
      {"small: the short-text area", kSmallKeyboard, 2, 0, 100, 100, 7},
      {"small: the band below it", kSmallKeyboard, 2, 0, 100, 180, 9},
      {"small: a tab over the band", kSmallKeyboard, 2, 0, 100, 30, 2},
      {"big letters idle: the lane, not the bar", kBigKeyboard, 1, 0, 200, 20, 4},
      {"big letters idle: the left button", kBigKeyboard, 1, 0, 20, 20, 2},
      {"big letters typing: the whole bar", kBigKeyboard, 1, 2, 200, 20, 1},
      {"big letters typing: the bar over the button", kBigKeyboard, 1, 2, 20, 20, 1},
      {"big letters: the space bar", kBigKeyboard, 1, 0, 200, 280, 52},
      {"big symbols: the top lane is no key", kBigKeyboard, 3, 0, 200, 20, 0},
      {"big symbols: 中文 does nothing", kBigKeyboard, 3, 0, 40, 280, 0},
      {"big symbols: row four", kBigKeyboard, 3, 0, 100, 280, 61},
      {"big symbols: slot 70 never", kBigKeyboard, 3, 0, 480, 280, 0},
      {"big symbols: the page-back button", kBigKeyboard, 3, 0, 20, 20, 2},
  };
  for (const Case& c : cases) {
    bigkeybz = c.form;
    skna = c.page;
    lumo.key_count = c.typing;
    // The layout is made anew for each row, because rckey holds the slots of one form and page at
    // a time.
    if (c.form == kSmallKeyboard) {
      setkeyrect();
    } else {
      setkeyrect1();
    }
    EXPECT_EQ(getlms2(c.x, c.y), c.hit) << c.what;
  }
}

// Unlike getlms2, getlms7 gives the tab's slot itself, 7 to 11, and 13 when no tab is hit. Tab
// edges are strict here too: 128 ends slot 7 and starts slot 8.
TEST_F(SoftKeyLayout, TabTest) {
  big(1);
  setkeyrect1();
  EXPECT_EQ(getlms7(50, 60), 7);
  EXPECT_EQ(getlms7(400, 60), 11);
  EXPECT_EQ(getlms7(128, 60), 13) << "on the border between two tabs";
  EXPECT_EQ(getlms7(20, 60), 13);
}

TEST_F(SoftKeyLayout, OverlapCountsTouchingEdges) {
  small(3);
  skwzx = 1000;
  skwzy = 500;
  lumoskx = 384;
  lumosky = 216;
  // The status bar is 155 by 40 and the keyboard covers 1000 to 1384 across and 500 to 716 down. A
  // bar at x 845 ends at 1000 and touches; at 844 it ends at 999 and does not. At y 460 it ends at
  // 500 and touches again.
  struct Case {
    POINT status;
    int overlap;
  } cases[] = {{{845, 500}, 1}, {{844, 500}, 0}, {{1384, 716}, 1}, {{1385, 500}, 0}, {{1100, 300}, 0}, {{1100, 460}, 1}};
  for (const Case& c : cases) {
    ckwz = c.status;
    EXPECT_EQ(iswin1towin5(), c.overlap) << c.status.x << "," << c.status.y;
  }
}

TEST_F(SoftKeyLayout, PlacementByDock) {
  // With the dock at the bottom, x is 1920 + 1 - 384 - 10 = 1527 and y is 1080 + 1 - 216 - 40 =
  // 825. A dock on the right takes the place of the 10-pixel gap, giving 1921 - 384 - 40 = 1497,
  // and frees the bottom: 1081 - 216 = 865. Docks 3 and 4 each come out one pixel less on one
  // axis.
  struct Case {
    int side, thickness;
    int form;
    POINT at;
  } cases[] = {
      {1, 40, kSmallKeyboard, {1527, 825}}, {1, 40, kBigKeyboard, {1407, 729}},
      {2, 40, kSmallKeyboard, {1497, 865}}, {2, 40, kBigKeyboard, {1377, 769}},
      {3, 40, kSmallKeyboard, {1527, 864}}, {4, 40, kBigKeyboard, {1406, 769}},
  };
  for (const Case& c : cases) {
    dock(c.side, c.thickness);
    bigkeybz = c.form;
    skna = c.form == kBigKeyboard ? 1 : 3;
    // With 1 here the big form would keep a position that is still in range instead of being
    // placed for this dock.
    skk2 = 0;
    ASSERT_EQ(MoveSKWindow(nullptr), 1);
    EXPECT_EQ(skwzx, c.at.x) << "dock " << c.side << " form " << c.form;
    EXPECT_EQ(skwzy, c.at.y) << "dock " << c.side << " form " << c.form;
  }
}

TEST_F(SoftKeyLayout, PlacementOnTheStatusBarsMonitor) {
  two_monitors(1920, 1080, 1280, 1024);
  ckwz = POINT{2500, 900};  // the status bar on monitor 2
  // The fixture leaves the caret at (0, 0), which does not count as a position, so the status bar
  // picks the monitor: its x of 2500 is past the 1920 of monitor 1.
  ASSERT_EQ(MoveSKWindow(nullptr), 1);
  EXPECT_EQ(skwzx, 1920 + 1280 + 1 - 384 - 10);
  EXPECT_EQ(skwzy, 1024 + 1 - 216 - 40);
  // The caret elsewhere decides.
  ibuswz = POINT{300, 500};
  ASSERT_EQ(MoveSKWindow(nullptr), 1);
  EXPECT_EQ(skwzx, 1920 + 1 - 384 - 10);
  EXPECT_EQ(skwzy, 1080 + 1 - 216 - 40);
}

TEST_F(SoftKeyLayout, PositionSetting) {
  // Positions are 1 bottom right, 2 top right, 3 top centre and 4 bottom centre. Centred, x is
  // half the free width: (1920 - 384) / 2 = 768 for the small form and (1920 - 504) / 2 = 708 for
  // the big one.
  struct Case {
    int form, position;
    POINT at;
  } cases[] = {
      {kBigKeyboard, 1, {1407, 729}}, {kBigKeyboard, 2, {1407, 1}},  {kBigKeyboard, 4, {708, 729}},
      {kSmallKeyboard, 2, {1527, 1}}, {kSmallKeyboard, 3, {768, 1}}, {kSmallKeyboard, 4, {768, 825}},
  };
  for (const Case& c : cases) {
    bigkeybz = c.form;
    skna = c.form == kBigKeyboard ? 1 : 3;
    szsj1.softkey_position = static_cast<std::uint8_t>(c.position);
    skk2 = 0;
    // Centring depends on the width, so the value standing before the call is fixed to this form's
    // width and not left over from the previous row.
    lumoskx = c.form == kBigKeyboard ? 504 : 384;  // the width before the layout
    ASSERT_EQ(MoveSKWindow(nullptr), 1);
    EXPECT_EQ(skwzx, c.at.x) << "form " << c.form << " position " << c.position;
    EXPECT_EQ(skwzy, c.at.y) << "form " << c.form << " position " << c.position;
  }
}

TEST_F(SoftKeyLayout, TheBigKeyboardKeepsADraggedPosition) {
  big(1);
  skk2 = 1;
  skwzx = 300;
  skwzy = 300;
  ASSERT_EQ(MoveSKWindow(nullptr), 1);
  EXPECT_EQ(skwzx, 300);
  EXPECT_EQ(skwzy, 300);
  // Beyond the right limit (area width - W - 5) it goes back to its corner.
  skwzx = 1920 - 504 - 4;
  // x is 1412, one past the limit of 1920 - 504 - 5 = 1411. Both coordinates are then placed anew,
  // though y was still in range.
  ASSERT_EQ(MoveSKWindow(nullptr), 1);
  EXPECT_EQ(skwzx, 1407);
  EXPECT_EQ(skwzy, 729);
  // The small keyboard is placed anew every time.
  small(3);
  skk2 = 1;
  skwzx = 300;
  ASSERT_EQ(MoveSKWindow(nullptr), 1);
  EXPECT_EQ(skwzx, 1527);
}

TEST_F(SoftKeyLayout, CollapsedBarPlacement) {
  bigkeybz = kCollapsedBar;
  ASSERT_EQ(MoveSKWindow(nullptr), 1);
  EXPECT_EQ(skwzx, 1920 - 84 - 10);
  // The 4 lets the bar reach into the dock's strip: it ends at 1002 + 42 = 1044, while the strip
  // starts at 1040.
  EXPECT_EQ(skwzy, 1080 - 42 - 40 + 4);
}

// The result tells whether the keyboard is to be shown. The small form needs a reason: skbz, the
// radical keyboard, or double Pinyin together with its keyboard setting. The big form and the bar
// need none.
TEST_F(SoftKeyLayout, ShownOnlyWhenSomethingAsksForIt) {
  struct Case {
    const char* what;
    int form;
    std::uint8_t shown, radical, pinyin, dp, dp_keyboard;
    int result;
  } cases[] = {
      {"nothing", kSmallKeyboard, 0, 0, 1, 1, 0, 0},
      {"a symbol page", kSmallKeyboard, 1, 0, 0, 0, 0, 1},
      {"the radical keyboard", kSmallKeyboard, 0, 1, 0, 0, 0, 1},
      {"the double-Pinyin keyboard", kSmallKeyboard, 0, 0, 1, 1, 1, 1},
      {"its setting outside double Pinyin", kSmallKeyboard, 0, 0, 1, 0, 1, 0},
      {"the big keyboard", kBigKeyboard, 0, 0, 0, 0, 0, 1},
      {"the bar", kCollapsedBar, 0, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    bigkeybz = c.form;
    skbz = c.shown;
    szsj1.radical_keyboard = c.radical;
    szsj1.pinyin_mode = c.pinyin;
    szsj1.double_pinyin = c.dp;
    szsj1.double_pinyin_keyboard = c.dp_keyboard;
    EXPECT_EQ(MoveSKWindow(nullptr), c.result) << c.what;
  }
}

TEST_F(SoftKeyLayout, DragSteps) {
  big(1);
  setkeyrect1();
  skwzx = 500;
  skwzy = 300;
  pyskwzx = 100;
  pyskwzy = 20;
  cktime0 = 1000;
  // The pointer's distance from the press point (100, 20) is added to the window's corner, so x
  // 120 gives 500 + 20 = 520. drag_target leaves skwzx and skwzy alone, so each row starts from
  // (500, 300), but it moves cktime0 on, so the rows' order and times matter.
  struct Case {
    const char* what;
    int x, y;
    long time;
    bool moves;
    POINT to;
  } cases[] = {
      {"two pixels across", 102, 20, 1100, false, {}},
      {"three down", 100, 23, 1100, false, {}},
      {"ten ms after the last step", 120, 20, 1010, false, {}},
      {"four down, 11 ms later", 100, 24, 1011, true, {500, 304}},
      {"twenty right", 120, 20, 1100, true, {520, 300}},
      {"far left: kept on the screen", -900, 20, 1200, true, {1, 300}},
      {"far down: above the dock", 100, 2000, 1300, true, {500, 1080 - 312 - 40}},
      {"far right", 3000, 20, 1400, true, {1920 - 504, 300}},
  };
  for (const Case& c : cases) {
    POINT to{0, 0};
    const long before = cktime0;
    EXPECT_EQ(drag_target(c.x, c.y, c.time, &to), c.moves) << c.what;
    if (c.moves) {
      EXPECT_EQ(to.x, c.to.x) << c.what;
      EXPECT_EQ(to.y, c.to.y) << c.what;
      EXPECT_EQ(cktime0, c.time) << c.what;
    } else {
      // A refused step must not touch the time, or a stream of quick small moves would keep
      // restarting the wait and the window would stand still.
      EXPECT_EQ(cktime0, before) << c.what;
    }
  }
}

TEST_F(SoftKeyLayout, DragKeepsClearOfEveryDockAndFollowsTheMonitor) {
  big(1);
  setkeyrect1();
  skwzx = 500;
  skwzy = 300;
  pyskwzx = pyskwzy = 0;
  cktime0 = 0;
  POINT to{};
  dock(4, 40);  // left
  // The times in this test lie 100 ms apart, so no step is refused for coming too soon and just
  // the limits count.
  ASSERT_TRUE(drag_target(-2000, -2000, 100, &to));
  EXPECT_EQ(to.x, 40);
  EXPECT_EQ(to.y, 1);
  dock(3, 40);  // top
  ASSERT_TRUE(drag_target(-2000, -2000, 200, &to));
  EXPECT_EQ(to.y, 40);
  dock(2, 40);  // right
  ASSERT_TRUE(drag_target(5000, 5000, 300, &to));
  EXPECT_EQ(to.x, 1920 - 504 - 40);
  EXPECT_EQ(to.y, 1080 - 312);
  two_monitors(1920, 1080, 1280, 700);
  dock(1, 40);
  // The target x of 500 + 2000 = 2500 lies on monitor 2, so its height of 700 sets the limit: 700
  // - 312 - 40 = 348.
  ASSERT_TRUE(drag_target(2000, 5000, 400, &to));
  EXPECT_EQ(to.x, 2500);
  EXPECT_EQ(to.y, 700 - 312 - 40) << "the lower monitor 2 decides the bottom";
}

// X times past 2^31 ms (24.8 days of server uptime) are spaced like any
// others, up to the 32-bit clock's wrap.
TEST_F(SoftKeyLayout, DragStepsAfterTheServersTwentyFifthDay) {
  big(1);
  setkeyrect1();
  pyskwzx = pyskwzy = 0;
  // This is 648 ms below 2^31 and t is 52 ms above it, so the 700 ms between them must survive the
  // crossing.
  cktime0 = 2'147'483'000L;
  POINT to{};
  const long t = 2'147'483'700L;  // just past 2^31
  EXPECT_TRUE(drag_target(30, 30, t, &to));
  EXPECT_FALSE(drag_target(40, 30, t + 10, &to)) << "10 ms after the last step";
  EXPECT_TRUE(drag_target(40, 30, t + 11, &to));
  const long late = 4'294'967'000L;  // just short of 2^32
  EXPECT_TRUE(drag_target(50, 30, late, &to));
  EXPECT_FALSE(drag_target(60, 30, late + 5, &to));
  // A time below the last one is refused like a step that comes too soon, but it does replace
  // cktime0. The wait then runs from 20, and 31 is 11 ms later and passes.
  EXPECT_FALSE(drag_target(60, 30, 20, &to)) << "wrapped: counts from the new time";
  EXPECT_EQ(cktime0, 20);
  EXPECT_TRUE(drag_target(60, 30, 31, &to));
}

TEST_F(SoftKeyLayout, DragClockWrap) {
  big(1);
  setkeyrect1();
  pyskwzx = pyskwzy = 0;
  // The new time only has to be lower than this to count as a wrap; the old one need not be close
  // to 2^32.
  cktime0 = 50000;
  POINT to{};
  // The server's clock went round: the step counts from the new time.
  EXPECT_FALSE(drag_target(30, 30, 100, &to));
  EXPECT_EQ(cktime0, 100);
  EXPECT_TRUE(drag_target(30, 30, 111, &to));
}

}  // namespace
