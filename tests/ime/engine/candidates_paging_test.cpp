// The page layout: pages by width (the window double measures 8 px a byte),
// ten-a-page layouts, page caps by window style, paging records, and the
// bounds of the fixed lines and page records.
#include <string>
#include <vector>

#include "ime/engine/candidates_fixture.h"

namespace {

using CandidatePagingTest = CandidatesTest;

// A GB phrase of n characters, different per seed.
std::string phrase(int characters, int seed = 0) {
  std::string text;
  for (int i = 0; i < characters; ++i) {
    text += static_cast<char>(0xB0 + (seed + i) % 40);
    text += static_cast<char>(0xA1 + (seed * 7 + i) % 90);
  }
  return text;
}

TEST_F(CandidatePagingTest, WidthOfTheLineDecidesThePage) {
  // Window style 0 in the double: the result area spans 300 px, so a line
  // stops at 281 px, that is at 36 bytes. Each entry is "n:" text " ".
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    int expected_on_first_page;
  };
  const std::vector<Case> cases = {
      // Four entries of 9 bytes make 36 bytes: the fourth reaches the limit.
      {"fourth reaches the limit", {phrase(3, 1), phrase(3, 2), phrase(3, 3), phrase(3, 4), phrase(3, 5)}, 3},
      // 9 + 9 + 9 + 8 = 35 bytes stay below it.
      {"fourth stays below", {phrase(3, 1), phrase(3, 2), phrase(3, 3), phrase(2, 4) + "a", phrase(3, 5)}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill(c.texts);
    fys = 0;
    const int count = fyhzcz(0, block_.data());
    EXPECT_EQ(count, c.expected_on_first_page);
    EXPECT_EQ(static_cast<int>(page_items().size()), count);
    EXPECT_LT(static_cast<int>(std::string(lumo.cand_line).size()) * 8, 281);
    EXPECT_EQ(lumo.next_page, 1);
    EXPECT_EQ(lumo.prev_page, 0);
    // The candidate that stopped the page opens the next one.
    fys = 1;
    const int next = fyhzcz(1, block_.data());
    EXPECT_EQ(next, static_cast<int>(c.texts.size()) - count);
    EXPECT_EQ(page_items().front(), c.texts[static_cast<std::size_t>(count)]);
    EXPECT_EQ(lumo.prev_page, 1);
    EXPECT_EQ(lumo.next_page, 0);
  }
  EXPECT_EQ(window_double().font, 1);
}

TEST_F(CandidatePagingTest, CandidateLineShowsLabelsHintsAndText) {
  clear_candidates();
  ASSERT_TRUE(add_candidate(kNi, "wq"));
  ASSERT_TRUE(add_candidate(kNiHao, "wqvb"));
  EXPECT_EQ(fyhzcz(0, block_.data()), 2);
  EXPECT_EQ(std::string(lumo.cand_line), "1:wq" + kNi + " 2:wqvb" + kNiHao);
  EXPECT_EQ(std::string(lumo.page_texts), kNi + " " + kNiHao + " ");

  szbz10 = 1;  // number input: letter labels
  EXPECT_EQ(fyhzcz(0, block_.data()), 2);
  EXPECT_EQ(std::string(lumo.cand_line).substr(0, 2), "A:");
}

TEST_F(CandidatePagingTest, TooWideFirstCandidateIsCutOnACharacterBoundary) {
  const std::string wide = phrase(40);
  fill({wide, kNi});
  EXPECT_EQ(fyhzcz(0, block_.data()), 1);
  const std::string line = lumo.cand_line;
  // "1:" and 16 whole characters: 34 bytes, the widest below 281 px.
  EXPECT_EQ(line, "1:" + wide.substr(0, 32));
  // The selection still takes the whole candidate.
  EXPECT_EQ(page_items(), std::vector<std::string>{wide});
  EXPECT_EQ(lumo.next_page, 1);
  fys = 1;
  EXPECT_EQ(fyhzcz(1, block_.data()), 1);
  EXPECT_EQ(page_items(), std::vector<std::string>{kNi});

  // A reference is never split either.
  std::string with_references = "x";
  for (int i = 0; i < 20; ++i) with_references += "&#13312;";
  fill({with_references});
  fys = 0;
  EXPECT_EQ(fyhzcz(0, block_.data()), 1);
  const std::string cut = lumo.cand_line;
  EXPECT_EQ(cut.size(), 3u + 16 * 8) << cut;
}

TEST_F(CandidatePagingTest, PageCapsByWindowStyle) {
  struct Case {
    const char* name;
    std::uint8_t style;
    std::uint8_t two_window_candidates;
    int expected_per_page;
  };
  const std::vector<Case> cases = {
      {"style 3: ten a page", 3, 0, 10},
      {"style 2, byte 76 = 10", 2, 10, 10},
      {"style 4, byte 76 = 5", 4, 5, 5},
      {"style 2, byte 76 out of range", 2, 11, 3},
      {"style 1: nine at most", 1, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    szsj1.window_style = c.style;
    szsj1.two_window_candidates = c.two_window_candidates;
    xStatusWi = 1000;  // wide enough for style 1
    fill_characters(20);
    fys = 0;
    EXPECT_EQ(fyhzcz(0, block_.data()), c.expected_per_page);
    const std::vector<std::string> items = page_items();
    ASSERT_EQ(static_cast<int>(items.size()), c.expected_per_page);
    if (c.expected_per_page == 10) {
      EXPECT_NE(std::string(lumo.cand_line).find(" 0:"), std::string::npos);
    }
  }
  xStatusWi = 400;
}

TEST_F(CandidatePagingTest, StyleThreeShowsTwoPagesOfTen) {
  szsj1.window_style = 3;
  fill_characters(20);
  EXPECT_EQ(fyhzcz(0, block_.data()), 10);
  EXPECT_EQ(lumo.next_page, 1);
  EXPECT_EQ(fyhzcz(1, block_.data()), 10);
  EXPECT_EQ(lumo.next_page, 0);
  EXPECT_EQ(lumo.prev_page, 1);
  // A page beyond the list shows the last page.
  EXPECT_EQ(fyhzcz(5, block_.data()), 10);
  EXPECT_EQ(fys, 1);
  // In Wubi mode the hint column is padded to the number of typed keys.
  type_keys("ab");
  clear_candidates();
  ASSERT_TRUE(add_candidate(kNi, "a"));
  EXPECT_EQ(fyhzcz(0, block_.data()), 1);
  EXPECT_EQ(std::string(lumo.cand_line), "1:a " + kNi + " ");
}

TEST_F(CandidatePagingTest, CountLargerThanTheItemsIsCorrected) {
  fill({kNi, kHao});
  hzcs = 7;
  EXPECT_EQ(fyhzcz(0, block_.data()), 2);
  EXPECT_EQ(hzcs, 2);
  EXPECT_EQ(lumo.next_page, 0);
  szsj1.window_style = 3;
  hzcs = 9;
  EXPECT_EQ(fyhzcz(0, block_.data()), 2);
  EXPECT_EQ(hzcs, 2);
}

TEST_F(CandidatePagingTest, PagingThroughAFullBufferAndPastTwoHundredPages) {
  // 7600 bytes of one-character candidates: about 1900 of them, over 200
  // pages of seven (seven entries of 5 bytes fill the 281 px). Pages are recorded one step at a time and the records
  // never run past their 200 entries.
  clear_candidates();
  int i = 0;
  while (add_candidate(std::string{static_cast<char>(0xB0 + (i / 94) % 70), static_cast<char>(0xA1 + i % 94)}, {},
                       kCandidateBufferSize)) {
    ++i;
  }
  ASSERT_GT(hzcs, 1800);
  int total_shown = 0;
  int last_page = -1;
  for (int page = 0; page < 260; ++page) {
    fys = page;
    const int count = fyhzcz(page, block_.data());
    ASSERT_GT(count, 0);
    if (fys == last_page) break;  // the records are exhausted: the page stays
    last_page = fys;
    total_shown += count;
  }
  EXPECT_EQ(last_page, kMaxPages - 2);
  EXPECT_EQ(total_shown, (kMaxPages - 1) * 7);
  EXPECT_EQ(lumo.prev_page, 1);
  EXPECT_EQ(lumo.next_page, 1);

  // Paging back replays the recorded starts.
  fys = 3;
  fyhzcz(3, block_.data());
  EXPECT_EQ(page_items().front(), std::string({static_cast<char>(0xB0), static_cast<char>(0xA1 + 21)}));
}

TEST_F(CandidatePagingTest, PageNumbersWithoutRecordsFallBackToTheLastRecorded) {
  fill_characters(30);
  fyhzcz(0, block_.data());
  // Jumping ahead without laying out the pages between: shows page 1, the
  // only one recorded for this list.
  fys = 2;
  EXPECT_EQ(fyhzcz(2, block_.data()), 7);
  EXPECT_EQ(fys, 1);
  // Past the end the layout steps back to the last page.
  fill_characters(12);
  fyhzcz(0, block_.data());
  fys = 1;
  EXPECT_EQ(fyhzcz(1, block_.data()), 5);
  fys = 2;
  EXPECT_EQ(fyhzcz(2, block_.data()), 5);
  EXPECT_EQ(fys, 1);
}

TEST_F(CandidatePagingTest, ExtensionACountsFollowThePage) {
  szsj1.window_style = 3;
  fill_characters(25);
  hz18 = 8;  // candidates 17..24 (0-based) are Extension A
  fyhzcz(0, block_.data());
  EXPECT_EQ(lm18hz1, 0);
  EXPECT_EQ(lm18hz0, 0);
  fyhzcz(1, block_.data());  // candidates 10..19
  EXPECT_EQ(lm18hz1, 3);
  EXPECT_EQ(lm18hz0, 0);
  fyhzcz(2, block_.data());  // candidates 20..24
  EXPECT_EQ(lm18hz1, 8);
  EXPECT_EQ(lm18hz0, 3);
}

TEST_F(CandidatePagingTest, PinyinPagingReordersTheFirstPage) {
  szsj1.pinyin_mode = 1;
  fill({kNiHao, kNi, kYi + kHao, kHao});
  wParam9 = '!';
  EXPECT_EQ(fyhzcz(-1, block_.data()), 4);  // page up from page 0
  EXPECT_EQ(fys, -1);
  EXPECT_EQ(page_items(), (std::vector<std::string>{kNi, kYi + kHao, kHao, kNiHao}));
  wParam9 = '"';
  EXPECT_EQ(fyhzcz(0, block_.data()), 4);  // and down again
  EXPECT_EQ(fys, 0);
  EXPECT_EQ(page_items().front(), kYi + kHao);
  // Without a paging key nothing is reordered.
  fill({kNi, kNiHao});
  wParam9 = 'a';
  fyhzcz(-1, block_.data());
  EXPECT_EQ(page_items().front(), kNi);
}

TEST_F(CandidatePagingTest, WidthLimitBySettings) {
  struct Case {
    const char* name;
    std::uint8_t style;
    int font_class;
    int level;
    int expected;
  };
  const std::vector<Case> cases = {
      {"style 0 from the status bar", 0, 0, 0, 300},
      {"style 1", 1, 0, 0, 240},
      {"style 3 font class 14", 3, 14, 0, 760},
      {"style 3 font class 9", 3, 9, 0, 600},
      {"style 3 small font", 3, 5, 0, 520},
      {"style 3 level 2", 3, 5, 2, 1400},
      {"style 2 Wubi, level 0", 2, 5, 0, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    szsj1.window_style = c.style;
    lmclersj0.font_class = c.font_class;
    qvckbli = c.level;
    EXPECT_EQ(candidate_line_width(), c.expected);
  }
  qvckbli = 0;
}

}  // namespace
