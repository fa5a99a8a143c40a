// The main window's tables and rules that need no display: the tabs and
// their pages, navigation, the path slots, the font-size rule and search,
// and the progress bar's markup.
#include <gtest/gtest.h>

#include <string>

#include "datamgr/page_state.h"
#include "datamgr/page_table.h"
#include "datamgr/state.h"
#include "datamgr/widgets.h"

namespace datamgr {
namespace {

// Drives the navigation tables, path slots, font-size rules and progress markup through plain
// function calls, so no window has to exist. The table test walks tab_entry, page_count and
// page_id side by side with an expected list. The navigation tests change state shared by the
// whole program (anl01, anl02, runzt, runzt0 and both path slots), so their fixture fills it
// before each test and returns to the first tab afterwards. The path-slot test writes the same
// slots and empties them at its end.
TEST(PageTable, TabsTheirPagesAndLabels) {
  const struct {
    const char* tab;
    std::vector<std::pair<const char*, PageId>> pages;
  } expected[kTabCount] = {
      {"五笔词组",
       {{"批量增加", PageId::WubiBatchAdd},
        {"批量删除", PageId::WubiBatchDelete},
        {"非标准词", PageId::NonStandardPhrases},
        {"常用短文", PageId::ShortTexts},
        {"难编码字", PageId::HardToCode}}},
      {"拼音词组",
       {{"增加文稿", PageId::ArticleLibrary},
        {"非标准词", PageId::NonStandardPhrases},
        {"常用短文", PageId::ShortTexts},
        {"网络热词", PageId::HotWords},
        {"专业词组", PageId::ProfessionalPhrases}}},
      {"备份恢复",
       {{"数据备份", PageId::Backup}, {"恢复数据", PageId::Restore}, {"恢复默认", PageId::RestoreDefaults}}},
      {"双拼键盘", {{"双拼键盘", PageId::DoublePinyinLayout}}},
      {"修改痕迹", {{"文件查看", PageId::RevisionFiles}, {"文本查看", PageId::RevisionTexts}}},
  };
  for (int tab = 0; tab < kTabCount; ++tab) {
    SCOPED_TRACE(tab);
    const TabEntry* entry = tab_entry(tab);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->label, expected[tab].tab);
    // This has to stop the test on a mismatch: the loop below runs to page_count and would
    // otherwise index past the expected pages.
    ASSERT_EQ(page_count(tab), static_cast<int>(expected[tab].pages.size()));
    for (int page = 0; page < page_count(tab); ++page) {
      EXPECT_STREQ(entry->pages[page].label, expected[tab].pages[page].first);
      EXPECT_EQ(page_id(tab, page), expected[tab].pages[page].second);
    }
    // The index just past the last page gives no page, for example page 1 of the one-page tab 3.
    EXPECT_EQ(page_id(tab, page_count(tab)), std::nullopt);
  }
  EXPECT_EQ(tab_entry(-1), nullptr);
  EXPECT_EQ(tab_entry(kTabCount), nullptr);
  EXPECT_EQ(page_count(kTabCount), 0);
  EXPECT_EQ(page_id(0, -1), std::nullopt);
}

class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    select_tab(0);
    // Non-zero values and filled slots make a reset visible; with zeros the tests would pass even
    // if a click cleared nothing.
    runzt = 2;
    runzt0 = 1;
    set_path_slot("/home/user/词库.txt");
    set_second_path_slot("/home/user/修改稿.txt");
  }
  void TearDown() override {
    select_tab(0);
  }
};

TEST_F(Navigation, TabClickClearsTheTaskStateAndOpensTheFirstPage) {
  anl02 = 3;
  ASSERT_TRUE(select_tab(2));
  EXPECT_EQ(anl01, 2);
  EXPECT_EQ(anl02, 0);
  // A stop request of the last task does not carry over to the next one.
  EXPECT_EQ(runzt.load(), 0);
  EXPECT_EQ(runzt0.load(), 0);
  EXPECT_EQ(path_slot(), "");
  EXPECT_EQ(second_path_slot(), "");
  EXPECT_EQ(current_page(), PageId::Backup);
}

TEST_F(Navigation, PageClickStaysOnTheTab) {
  ASSERT_TRUE(select_tab(1));
  // The tab click above has just cleared the state, so it is filled again to give the page click
  // something to clear.
  runzt = 1;
  set_path_slot("x");
  ASSERT_TRUE(select_page(4));
  EXPECT_EQ(current_page(), PageId::ProfessionalPhrases);
  EXPECT_EQ(runzt.load(), 0);
  EXPECT_EQ(path_slot(), "");
}

TEST_F(Navigation, ButtonsOutsideTheTablesChangeNothing) {
  ASSERT_TRUE(select_tab(3));
  // Set after select_tab, which would put it back to 0.
  runzt = 1;
  set_path_slot("kept");
  EXPECT_FALSE(select_page(1));  // the double-Pinyin tab has one page
  EXPECT_FALSE(select_tab(5));
  EXPECT_FALSE(select_tab(-1));
  EXPECT_EQ(anl01, 3);
  EXPECT_EQ(anl02, 0);
  EXPECT_EQ(runzt.load(), 1);
  EXPECT_EQ(path_slot(), "kept");
}

TEST(PathSlots, LongTextsAreCutOnACharacterBoundary) {
  // The prefix takes 8 bytes, so the cut at 199 falls among the one-byte letters and the full 199
  // bytes are kept.
  const std::string path = "/媒体/" + std::string(300, 'a');
  set_path_slot(path);
  EXPECT_EQ(path_slot(), path.substr(0, 199));
  // 66 three-byte characters: 198 bytes whole, the 67th does not fit.
  std::string chinese;
  for (int i = 0; i < 70; ++i) chinese += "字";
  set_path_slot(chinese);
  EXPECT_EQ(path_slot().size(), 198u);
  set_second_path_slot(chinese);
  // The second slot holds 99 bytes, which is exactly 33 three-byte characters, so nothing is lost
  // to the boundary here.
  EXPECT_EQ(second_path_slot().size(), 99u);
  // The flag picks the slot to measure against: false for the first (199 bytes), true for the
  // second (99 bytes).
  EXPECT_TRUE(fits_path_slot(std::string(199, 'a'), false));
  EXPECT_FALSE(fits_path_slot(std::string(200, 'a'), false));
  EXPECT_TRUE(fits_path_slot(std::string(99, 'a'), true));
  EXPECT_FALSE(fits_path_slot(std::string(100, 'a'), true));
  set_path_slot("");
  set_second_path_slot("");
}

TEST(Fonts, SizeFromTheBaseSize) {
  const struct {
    int base;
    int wanted;
    int size;
  } cases[] = {
      {13, 24, 25}, {14, 12, 13},  // larger bases: one size more
      {12, 24, 24}, {12, 12, 12},  // the usual base: as wanted
      {10, 24, 20}, {10, 12, 10}, {10, 14, 12}, {10, 10, 10},  // sizes below 11 stay
      {11, 24, 22}, {4, 24, 8},   {8, 12, 8},
      {3, 24, 24},  {0, 12, 12},  // bases below 4 count as the usual one
  };
  // For bases 4 to 11 the sizes follow wanted * base / 12: 24 at base 10 gives 20. 14 at base 10
  // gives 11.67 and must become 12, so the result is not cut down. 10 at base 10 would give 8.33
  // but stays 10.
  for (const auto& c : cases) {
    EXPECT_EQ(font_size_for(c.wanted, c.base), c.size) << "base " << c.base << ", wanted " << c.wanted;
  }
}

TEST(Fonts, SearchStepsTowardsTheTargetWidth) {
  const struct {
    const char* name;
    int target;
    int start;
    int pixels_per_size;  // the text's width is this times the size
    int size;
  } cases[] = {
      {"within the tolerance at once: the size before it", 65, 13, 5, 12},
      {"too wide: steps down until it fits", 65, 20, 5, 12},
      {"too narrow: steps up until it fits", 65, 8, 5, 12},
      {"never fits: limited to 13", 1000, 12, 5, 13},
      {"always too wide: limited to 10", 1, 12, 5, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Size 13 measures 65 pixels, the target, and the size before it, 12, is returned. Starting at
    // 20 or at 8 ends there too. A width 5 off must not count as a fit: coming down from 20, size
    // 14 (70 pixels) would then end the search and give 13.
    EXPECT_EQ(search_font_size(c.target, c.start, 5, [&c](int n) { return n * c.pixels_per_size; }), c.size);
  }
  // A width that stops changing ends the search.
  int calls = 0;
  EXPECT_EQ(search_font_size(65, 12, 5,
                             [&calls](int) {
                               ++calls;
                               return 40;
                             }),
            12);
  // The width stays 40 against a target of 65, so the repeat itself must end the search: the
  // second measurement equals the first and no third is made.
  EXPECT_EQ(calls, 2);
}

TEST(ProgressBar, AtMostTwentyFiveBlocks) {
  EXPECT_EQ(progress_markup(0, "white"), "    <span foreground='white'></span>");
  EXPECT_EQ(progress_markup(3, "red"), "    <span foreground='red'>▅▅▅</span>");
  std::string full = "    <span foreground='red'>";
  for (int i = 0; i < 25; ++i) full += "▅";
  // 30 blocks are cut to 25, and below a negative count is drawn as none, with the span still
  // written.
  EXPECT_EQ(progress_markup(30, "red"), full + "</span>");
  EXPECT_EQ(progress_markup(-2, "red"), "    <span foreground='red'></span>");
}

}  // namespace
}  // namespace datamgr
