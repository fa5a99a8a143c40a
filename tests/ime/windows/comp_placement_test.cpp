// Placement of the composition window as a pure function of what it reads.
#include <gtest/gtest.h>

#include "ime/windows/comp_window.h"

namespace {

CompPlaceInput typing_at(int caret_x, int caret_y, int style = 2) {
  CompPlaceInput in;
  in.style = style;
  in.caret = POINT{caret_x, caret_y};
  in.status = POINT{1700, 1000};
  in.key_count = 1;
  in.keys_w = 20;
  in.cand_w = 300;
  in.page_count = 5;
  return in;
}

TEST(CompPlacement, BoxSitsBelowTheCaretAndFlipsAboveNearTheBottom) {
  CompPlaceState st;
  CompPlacement p = place_comp_window(typing_at(400, 300), st);
  ASSERT_TRUE(p.shown);
  EXPECT_EQ(p.rect.left, 390);
  EXPECT_EQ(p.rect.top, 300) << "caret y + 5 - 5";
  EXPECT_EQ(p.rect.right - p.rect.left, 320) << "the candidate line + 20";
  EXPECT_EQ(p.box_width, 320);
  EXPECT_EQ(p.rect.bottom - p.rect.top, 36) << "row unit 16 + 20";

  // Style 2 near the bottom: up by twice the box height (60) + 20.
  st = {};
  p = place_comp_window(typing_at(400, 1000), st);
  EXPECT_EQ(p.rect.top, 1000 - 2 * 60 - 20);
  EXPECT_EQ(p.compcandbz, 0);

  // Style 3, follow-caret on: up by 2 x height + t (g = 16: t = 16 + 20 + 15).
  st = {};
  CompPlaceInput in = typing_at(400, 1000, 3);
  p = place_comp_window(in, st);
  EXPECT_EQ(p.rect.top, 1000 - (2 * 16 + 51));
  EXPECT_EQ(p.compcandbz, 1);
  // Follow-caret off moves to the fixed place instead.
  st = {};
  in.follow_cursor = false;
  p = place_comp_window(in, st);
  EXPECT_EQ(p.compcandbz, 0);
}

TEST(CompPlacement, RightEdgeAndSecondKeyDoesNotMoveSideways) {
  CompPlaceState st;
  CompPlacement first = place_comp_window(typing_at(1900, 300), st);
  EXPECT_EQ(first.rect.right, 1920) << "kept inside the screen";
  CompPlaceInput second = typing_at(600, 320);
  second.key_count = 2;
  CompPlacement next = place_comp_window(second, st);
  EXPECT_EQ(next.rect.left, first.rect.left) << "the window stays where the first key put it";
  EXPECT_EQ(next.rect.top, 320);
  // A new composition follows the caret again, whatever its key count.
  second.composition += 1;
  EXPECT_EQ(place_comp_window(second, st).rect.left, 590);
  // Going back to one key in the same composition does not move it.
  second.key_count = 1;
  second.caret = POINT{900, 320};
  EXPECT_EQ(place_comp_window(second, st).rect.left, 590);
}

TEST(CompPlacement, FollowCaretOffUsesTheFixedPlace) {
  const struct {
    int style, status_y, x, y;
  } cases[] = {{2, 900, 80, 800}, {2, 100, 80, 140}, {3, 900, 160, 620}, {3, 300, 160, 340}};
  for (const auto& c : cases) {
    CompPlaceState st;
    CompPlaceInput in = typing_at(400, 300, c.style);
    in.follow_cursor = false;
    in.status = POINT{500, c.status_y};
    const CompPlacement p = place_comp_window(in, st);
    EXPECT_EQ(p.rect.left, c.x) << c.style << " " << c.status_y;
    EXPECT_EQ(p.rect.top, c.y) << c.style << " " << c.status_y;
  }
  // On the second monitor the place moves with it.
  CompPlaceState st;
  CompPlaceInput in = typing_at(400, 300);
  in.follow_cursor = false;
  in.monitors = 2;
  in.screenx1 = 1920;
  in.screen_w = 3840;
  in.status = POINT{2500, 900};
  EXPECT_EQ(place_comp_window(in, st).rect.left, 2000);
}

TEST(CompPlacement, HiddenCasesAndCaps) {
  CompPlaceState st;
  CompPlaceInput in = typing_at(400, 300);
  in.english = true;
  EXPECT_FALSE(place_comp_window(in, st).shown);
  // Style 3 with nothing composed and nothing to show: width 1.
  in = typing_at(400, 300, 3);
  in.key_count = 0;
  const CompPlacement p = place_comp_window(in, st);
  EXPECT_EQ(p.rect.right - p.rect.left, 1);
  // A very long candidate line is capped by the window-size level.
  in = typing_at(10, 300);
  in.cand_w = 5000;
  in.screen_w = 4000;
  EXPECT_EQ(place_comp_window(in, st).rect.right - place_comp_window(in, st).rect.left, 1000);
  in.size_level = 2;
  EXPECT_EQ(place_comp_window(in, st).box_width, 2000);
  // Symbol page: 200 wide with the symbol hint.
  in = typing_at(400, 300);
  in.key_count = 0;
  in.symbol_page = true;
  in.page_count = 0;
  const CompPlacement s = place_comp_window(in, st);
  EXPECT_TRUE(s.symbol_hint);
  EXPECT_EQ(s.box_width, 220) << "200 + 20";
}

TEST(CompPlacement, SizeOnlyGrowsDuringOneComposition) {
  std::int32_t w = 0, h = 0;
  const struct {
    int style, hover;
    bool fresh;
    int w, h, want_w, want_h;
  } steps[] = {
      {2, 0, true, 300, 36, 300, 72},   // two rows in the box style
      {2, 0, false, 400, 36, 400, 72},  // wider line widens it
      {2, 0, false, 250, 30, 400, 72},  // narrower one does not shrink it
      {2, 0, true, 250, 36, 250, 72},   // a new composition starts afresh
      {3, 0, true, 100, 36, 100, 36},   // one row in style 3
      {2, 3, true, 220, 40, 220, 40},   // a hover hint keeps one row
  };
  for (const auto& s : steps) {
    const CompSize size = comp_window_size(s.style, s.hover, s.fresh, s.w, s.h, w, h);
    EXPECT_EQ(size.w, s.want_w) << s.fresh << " " << s.w;
    EXPECT_EQ(size.h, s.want_h) << s.fresh << " " << s.w;
  }
}

}  // namespace
