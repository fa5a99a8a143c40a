// What the pages show in each task state: the title, the message lines, the
// widgets and the OK label, as a table.
#include "datamgr/page_views.h"

#include <gtest/gtest.h>

#include <string>

#include "common/encoding.h"
#include "datamgr/page_tasks.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

// Builds PageInputs by hand, passes them to page_view and checks the PageView that comes back, so
// no task has to run. Most pages are covered by a table whose rows pair a page and a task state
// with one expected line, the OK label and two flags. The tests after it cover widgets, failure
// texts, server settings and the exact mapping from runzt and runzt0 to a view. Inputs are local
// to each test; the hard-to-code page also depends on a file that its test writes first.
constexpr int kIdle[2] = {0, 0};
// The first number goes into runzt and the second into runzt0. A second number of 1 stands for a
// requested stop, which turns running into stopping and finished into stopped.
constexpr int kRunning[2] = {1, 0};
constexpr int kStopping[2] = {1, 1};
constexpr int kStopped[2] = {2, 1};
constexpr int kFinished[2] = {2, 0};

struct ViewCase {
  const char* name;
  PageId page;
  const int* state;
  int line;              // a line that matters
  const char* text;      // its text; null: the line is not shown
  const char* ok_label;  // null: OK keeps its label
  // Both flags are compared for every row, so leaving them out demands that the view does not set
  // them.
  bool choose_file = false;
  bool reset_progress = false;
};

const ViewCase kViews[] = {
    {"batch add idle", PageId::WubiBatchAdd, kIdle, 5, "/home/u/词库.txt", " 开  始 ", true},
    {"batch add running", PageId::WubiBatchAdd, kRunning, 4, "　　　　　　正在增加词组，请等待……", " 停  止 ", false,
     true},
    {"batch add stopping", PageId::WubiBatchAdd, kStopping, 4, "　　　　　　正在停止增加操作，请等待……", nullptr},
    {"batch add stopped", PageId::WubiBatchAdd, kStopped, 4, "已经处理完毕！", " 保  存 "},
    {"batch add finished", PageId::WubiBatchAdd, kFinished, 3,
     "已经处理完毕！本次共处理词组120个,共增加词组37个。", " 保  存 "},
    {"batch add finished, by length", PageId::WubiBatchAdd, kFinished, 5, "四字词组6个,四字以上词组2个。", " 保  存 "},
    {"batch delete finished", PageId::WubiBatchDelete, kFinished, 4, "已经处理完毕！本次共删除词组37个。",
     " 保  存 "},
    {"batch delete idle", PageId::WubiBatchDelete, kIdle, 4, "确定要批量删除的词库文件:", " 开  始 ", true},
    {"article library finished", PageId::ArticleLibrary, kFinished, 3,
     "已经处理完毕！本次共处理文稿120个,共增加文章库37个。", " 保  存 "},
    {"article library running", PageId::ArticleLibrary, kRunning, 4, "　　　　　　正在增加文章，请等待……",
     " 停  止 ", false, true},
    {"professional stopped", PageId::ProfessionalPhrases, kStopped, 4, "已经导入完毕！", " 保  存 "},
    {"professional finished", PageId::ProfessionalPhrases, kFinished, 6, "请点击“保存”按钮，保存本次所导入的词组。",
     " 保  存 "},
    {"non-standard phrases", PageId::NonStandardPhrases, kIdle, 6, "/home/u/词库.txt", "确定增加"},
    {"short texts", PageId::ShortTexts, kIdle, 5, "请输入编码：　　　　　　　　编码为2-4位小写字母和数字。",
     "确定增加"},
    {"hard-to-code characters", PageId::HardToCode, kIdle, 5, "输出操作：连续按四个“Z”键", "确定保存"},
    {"hot words idle", PageId::HotWords, kIdle, 4, "请点击下面的按钮开始下载。", " 开  始 "},
    {"hot words running", PageId::HotWords, kRunning, 4, "　　　　　　正在下载数据，请等待……", " 开  始 "},
    {"hot words finished", PageId::HotWords, kFinished, 4, nullptr, " 开  始 "},
    {"backup idle", PageId::Backup, kIdle, 8, "服务器备份请点击下面的按钮开始备份。", "开始", true},
    {"backup running", PageId::Backup, kRunning, 4, "　　　　　　正在备份数据，请等待……", nullptr, false, true},
    {"backup finished", PageId::Backup, kFinished, 6, "/home/u/词库.txt", nullptr},
    {"restore idle", PageId::Restore, kIdle, 4, "U盘恢复请确定U盘文件夹:", "开始", true},
    {"restore pending", PageId::Restore, kStopping, 6, "/home/u/词库.txt", nullptr, false, true},
    {"restore finished", PageId::Restore, kFinished, 6, "/home/u/词库.txt （重启才能生效！）", nullptr},
    {"restore defaults", PageId::RestoreDefaults, kIdle, 2, "本操作将删除你的所有词组数据，请谨慎操作！！！",
     "确定恢复"},
    {"double-Pinyin layout idle", PageId::DoublePinyinLayout, kIdle, 6, "请点击要修改韵母的按键", "确定修改"},
    {"revision files idle", PageId::RevisionFiles, kIdle, 3, "　﹎﹎﹎﹎﹎﹎　　/home/u/词库.txt", "查看痕迹"},
    {"revision files, the revised text", PageId::RevisionFiles, kIdle, 5, "　﹎﹎﹎﹎﹎﹎　　/home/u/新稿.txt",
     "查看痕迹"},
    {"revision files comparing", PageId::RevisionFiles, kRunning, 7, "　　　　　　正在比对文稿，请等待……",
     " 停  止 "},
    {"revision texts idle", PageId::RevisionTexts, kIdle, 0, "　　　　原稿　　　　　　　　　　　　　修改稿",
     "查看痕迹"},
    {"revision texts comparing", PageId::RevisionTexts, kRunning, 0, "　　　　原稿　　　　　　　　　　　　　修改稿",
     " 停  止 "},
};

// Building a view can read data files, as the hard-to-code page does, so these tests run on the
// TempHome fixture.
class PageViews : public TempHome {};

TEST_F(PageViews, EachPageInEachState) {
  for (const ViewCase& c : kViews) {
    SCOPED_TRACE(c.name);
    PageInputs in;
    in.runzt = c.state[0];
    in.runzt0 = c.state[1];
    in.slot = "/home/u/词库.txt";
    in.second_slot = "/home/u/新稿.txt";
    // The finished rows quote these numbers: 120 handled, 37 added, 6 of four characters and 2
    // longer. The last four add up to the 37 (20 + 9 + 6 + 2).
    in.counters = Counters{120, 37, 20, 9, 6, 2};
    const PageView view = page_view(c.page, in);
    EXPECT_FALSE(view.title.empty());
    if (c.text) {
      EXPECT_EQ(view.lines[c.line], c.text);
    } else {
      // A line that is not shown has no value at all, which differs from an empty text.
      EXPECT_FALSE(view.lines[c.line]);
    }
    if (c.ok_label) {
      EXPECT_EQ(view.ok_label, c.ok_label);
    } else {
      EXPECT_FALSE(view.ok_label);
    }
    EXPECT_EQ(view.choose_file, c.choose_file);
    EXPECT_EQ(view.reset_progress, c.reset_progress);
  }
}

TEST_F(PageViews, WidgetsOfThePages) {
  PageInputs in;
  const PageView add = page_view(PageId::WubiBatchAdd, in);
  EXPECT_EQ(add.title, "批量增加五笔词组");
  EXPECT_TRUE(add.check_box);
  EXPECT_FALSE(add.empty_library);
  EXPECT_TRUE(page_view(PageId::ProfessionalPhrases, in).empty_library);

  const PageView codes = page_view(PageId::NonStandardPhrases, in);
  EXPECT_TRUE(codes.phrase_entry && codes.code_entry);
  EXPECT_FALSE(codes.text_view);

  // The short text stays in its view after an OK and goes on navigation.
  const PageView texts = page_view(PageId::ShortTexts, in);
  // Must end the test on failure, since the lines below dereference the optional.
  ASSERT_TRUE(texts.text_view);
  EXPECT_EQ(texts.text_view->width, 480);
  EXPECT_EQ(texts.text_view->height, 110);
  EXPECT_TRUE(texts.clear_text_view);
  // With 1 here the typed text is kept. A tab click sets runzt0 back to 0, after which the view
  // asks for clearing again.
  in.runzt0 = 1;
  EXPECT_FALSE(page_view(PageId::ShortTexts, in).clear_text_view);

  // The file holds GB text ending in a NUL byte; the page must show it as UTF-8 without that byte.
  // It is written before page_view is called, which reads it.
  write(install_file("lumoynhz.txt"), utf8_to_gb("鼎爨") + std::string(1, '\0'));
  const PageView hard = page_view(PageId::HardToCode, in);
  ASSERT_TRUE(hard.text_view);
  EXPECT_EQ(hard.text_view->height, 30);
  EXPECT_EQ(hard.text_view_text, "鼎爨");
}

// A run that could not work says why where the save prompt would be.
TEST_F(PageViews, AFailedRunSaysWhyInItsFinishedView) {
  for (const PageId page : {PageId::WubiBatchAdd, PageId::WubiBatchDelete, PageId::ArticleLibrary,
                            PageId::ProfessionalPhrases}) {
    PageInputs in;
    // runzt0 keeps its default, so this is the finished view and not the stopped one.
    in.runzt = 2;
    in.failure = "文件无法读取或没有可导入的词组！";
    EXPECT_EQ(page_view(page, in).lines[6], in.failure);
    in.failure.clear();
    const PageView worked = page_view(page, in);
    EXPECT_NE(worked.lines[6].value_or(""), "文件无法读取或没有可导入的词组！");
  }
}

TEST_F(PageViews, TheServerPagesOfferTheSettingsWhenIdle) {
  PageInputs in;
  EXPECT_TRUE(page_view(PageId::Restore, in).server_settings);
  EXPECT_TRUE(page_view(PageId::HotWords, in).server_settings);
  in.runzt = 1;
  EXPECT_FALSE(page_view(PageId::Restore, in).server_settings);
  EXPECT_FALSE(page_view(PageId::HotWords, in).server_settings);
}

TEST_F(PageViews, BackupFinishedWithoutAMessage) {
  PageInputs in;
  in.runzt = 2;
  EXPECT_EQ(page_view(PageId::Backup, in).lines[6], "已经备份完毕！");
}

// The five views of a batch page by task state and control: running (1,
// not 1), stopping (1, 1), stopped (2, 1), finished (2, not 1), idle (any
// other), told apart by the batch-delete page's texts and OK labels.
TEST(TaskViews, FromStateAndControl) {
  const char* const kRunning = "　　　　　　正在删除词组，请等待……";
  const char* const kStopping = "　　　　　　正在停止删除操作，请等待……";
  const char* const kStopped = "已经处理完毕！";
  const char* const kFinished = "已经处理完毕！本次共删除词组37个。";
  const char* const kIdle = "确定要批量删除的词库文件:";
  const struct {
    // The values 2 and 6147 for runzt0 must act like 0: a test for non-zero in place of exactly 1
    // would turn (1, 2) into stopping and (2, 6147) into stopped. The rows with runzt 0, 3 and -1
    // show that runzt0 has no effect outside 1 and 2.
    int runzt, runzt0;
    const char* line4;
    const char* ok_label;  // null: OK keeps its label
  } cases[] = {
      {1, 0, kRunning, " 停  止 "},   {1, 2, kRunning, " 停  止 "},   {1, 6147, kRunning, " 停  止 "},
      {1, 1, kStopping, nullptr},     {2, 1, kStopped, " 保  存 "},    {2, 0, kFinished, " 保  存 "},
      {2, 2, kFinished, " 保  存 "},  {2, 6147, kFinished, " 保  存 "}, {0, 0, kIdle, " 开  始 "},
      {0, 1, kIdle, " 开  始 "},      {3, 1, kIdle, " 开  始 "},       {-1, 0, kIdle, " 开  始 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.runzt) + ", " + std::to_string(c.runzt0));
    PageInputs in;
    in.runzt = c.runzt;
    in.runzt0 = c.runzt0;
    // Only the finished text uses these, for its 37 deleted phrases.
    in.counters = Counters{120, 37, 20, 9, 6, 2};
    const PageView view = page_view(PageId::WubiBatchDelete, in);
    EXPECT_EQ(view.lines[4], c.line4);
    if (c.ok_label) {
      EXPECT_EQ(view.ok_label, c.ok_label);
    } else {
      EXPECT_FALSE(view.ok_label);
    }
  }
}

}  // namespace
}  // namespace datamgr
