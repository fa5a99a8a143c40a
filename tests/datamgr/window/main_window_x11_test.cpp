// The data manager's main window on a real X server (an Xvfb of the test),
// built in the test's own process: the tab bar and page buttons, every page
// of the phrase, Pinyin and backup tabs in every task state (with
// screenshots in <build>/tests/screenshots/datamgr_page_*.png), checked
// against the pages' own texts, a fake task
// run through the worker while the window keeps serving events, the
// choosers, and OK clicks whose files the input-method process's loader and
// key entry then read back.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>
#include <string>
#include <thread>

#include "common/common.h"
#include "datamgr/dialog_window.h"
#include "datamgr/layout_editor/layout_text.h"
#include "datamgr/main_window.h"
#include "datamgr/page_state.h"
#include "datamgr/page_tasks.h"
#include "datamgr/page_views.h"
#include "datamgr/server/http_fetch.h"
#include "datamgr/server/server_restore.h"
#include "datamgr/server/server_settings.h"
#include "datamgr/server/server_settings_dialog.h"
#include "datamgr/state.h"
#include "datamgr/tasks/wubi_batch.h"
#include "datamgr/widgets.h"
#include "datamgr/work_buffer.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/system_keys.h"
#include "support/ime_readback.h"
#include "support/window_double.h"
#include "datamgr/gtk_xvfb_fixture.h"
#include "datamgr/window/main_window_fixture.h"

namespace datamgr {
namespace {

// The colour of a button's face (inside its border and rounded corners), as
// drawn on the screen.
struct Rgb {
  // Eight-bit channel values from 0 to 255. A colour that could not be read has -1 in all three,
  // which no drawn pixel can have.
  int r, g, b;
};
// Waits out the colour transition first, then copies a single pixel, 6 px right of and below the
// button's corner, from the main window's own pixels. A failed copy gives -1 in each channel, at
// least 103 away from any channel of the two face colours, so near() cannot take it for a match.
Rgb face_colour(GtkWidget* button) {
  settle();
  GtkAllocation place;
  gtk_widget_get_allocation(button, &place);
  GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gtk_widget_get_window(m_win0), place.x + 6, place.y + 6, 1, 1);
  if (!pixels) return {-1, -1, -1};
  const guchar* p = gdk_pixbuf_get_pixels(pixels);
  // The three bytes are copied into the result before the unref, because p points into memory that
  // the pixbuf owns.
  const Rgb colour{p[0], p[1], p[2]};
  g_object_unref(pixels);
  return colour;
}
// Allows a difference of 6 in each channel for drawing variations. The two faces below share their
// red value but differ by 56 in green (205 and 149) and by 67 in blue (170 and 237), so a colour
// cannot be near both.
bool near(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6; }
const Rgb kSelectedFace{102, 205, 170};
const Rgb kNormalFace{102, 149, 237};

// ---- The window and its navigation ---------------------------------------------

TEST_F(MainWindowX11, OpensOnTheFirstTabsFirstPage) {
  // Nothing has been clicked yet: these checks see what create_main_window and build_main_window
  // in SetUp leave behind. A title bar without resizing or a close button means the window is left
  // through its own buttons.
  EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(m_win0)));
  EXPECT_FALSE(gtk_window_get_deletable(GTK_WINDOW(m_win0)));
  EXPECT_EQ(label_text(labelBT), "智能霁峰输入平台数据管理");
  EXPECT_EQ(label_text(labelxbt), "批量增加五笔词组");
  EXPECT_EQ(ok_label(), " 开  始 ");
  EXPECT_EQ(button_style(button10[0]), ButtonStyle::Selected);
  for (int tab = 1; tab < kTabCount; ++tab) EXPECT_EQ(button_style(button10[tab]), ButtonStyle::Normal);
  EXPECT_EQ(button_style(button20[0]), ButtonStyle::Selected);
  EXPECT_EQ(button_style(button20[1]), ButtonStyle::Normal);
  EXPECT_TRUE(near(face_colour(button10[0]), kSelectedFace));
  EXPECT_TRUE(near(face_colour(button10[1]), kNormalFace));
  for (int page = 0; page < 5; ++page) EXPECT_TRUE(visible(button20[page])) << page;
  EXPECT_FALSE(visible(button20[5]));
  EXPECT_TRUE(visible(check1));
  EXPECT_TRUE(visible(button01));
  EXPECT_FALSE(visible(entry0));
  EXPECT_FALSE(visible(scrolled));
  for (GtkWidget* key : key1) EXPECT_FALSE(visible(key));
  settle();
  screenshot("main_window");
}

// Walks through the tabs with real clicks and checks the page buttons, the styles and the drawn
// colours after each one. It then changes page inside the tab it ended on.
TEST_F(MainWindowX11, EachTabShowsItsPageButtons) {
  // The window opens on tab 0, so the rows start at 1 and come back to 0 last. Each click then
  // really changes the title that the wait looks for, and the page click after the loop lands on
  // the first tab's third page.
  const struct {
    int tab;
    int pages;
    const char* first_title;
  } tabs[] = {
      {1, 5, "增加文章库"}, {2, 3, "数据文件备份"}, {3, 1, "双拼键盘设置"}, {4, 2, "电子文稿修改痕迹查看"}, {0, 5, "批量增加五笔词组"},
  };
  for (const auto& t : tabs) {
    SCOPED_TRACE(t.tab);
    click(button10[t.tab]);
    // click() returns once the release has been sent to the X server, not when GTK has handled it,
    // so the title has to be waited for before any state is read.
    ASSERT_TRUE(pump_until([&t] { return label_text(labelxbt) == t.first_title; }));
    EXPECT_EQ(anl01, t.tab);
    for (int tab = 0; tab < kTabCount; ++tab) {
      EXPECT_EQ(button_style(button10[tab]), tab == t.tab ? ButtonStyle::Selected : ButtonStyle::Normal);
      // The pointer still rests on the tab just clicked, which may show its hover colour, so the
      // drawn face is compared for the other tabs alone. The style check above does not depend on
      // the pointer and covers them all.
      if (tab != t.tab) {
        EXPECT_TRUE(near(face_colour(button10[tab]), kNormalFace)) << tab;
      }
    }
    // The page buttons are shared by the tabs and shown from the left. With t.pages at 3, buttons
    // 0 to 2 are visible and the rest hidden.
    for (int page = 0; page < kPageButtons; ++page) EXPECT_EQ(visible(button20[page]), page < t.pages) << page;
    EXPECT_EQ(button_style(button20[0]), ButtonStyle::Selected);
  }
  click(button20[2]);
  ASSERT_TRUE(pump_until([] { return label_text(labelxbt) == "增加非标准词组"; }));
  EXPECT_EQ(button_style(button20[2]), ButtonStyle::Selected);
  EXPECT_EQ(button_style(button20[0]), ButtonStyle::Normal);
  // The last click left the pointer on button 2. Without moving it away, the face read below could
  // be the hover colour instead of the selected one.
  park_pointer();
  EXPECT_TRUE(near(face_colour(button20[0]), kNormalFace));
  EXPECT_TRUE(near(face_colour(button20[2]), kSelectedFace));
}

// A final put on a second key is refused before anything is written; a
// final moved off its key first, then onto the new one, is saved and passes
// the check.
TEST_F(MainWindowX11, TheLayoutPageEditsAKeyWithRealClicks) {
  // The shipped layout 4 puts ou alone on b, iao on c, uai and ing on y,
  // and nothing on the semicolon key.
  click(button10[3]);
  ASSERT_TRUE(pump_until([] { return label_text(labelxbt) == "双拼键盘设置"; }));
  for (GtkWidget* key : key1) EXPECT_TRUE(visible(key));
  EXPECT_FALSE(visible(entry2));
  // A click on the key, the finals typed into its entry, and OK.
  const auto edit = [](int key, const char* finals) {
    // The prompt names the key in upper case: key 24 is b and gives B, while key 19 is the
    // semicolon, which toupper leaves as it is. The cast keeps the argument in the range toupper
    // accepts.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(kLayoutKeys[key])));
    const std::string prompt = std::string("请修改按键") + letter + "的韵母：";
    click(key1[key]);
    pump_for(100ms);  // the button's release: its click sets the entry
    // The text may be set only after the click has been handled, since the click fills the entry
    // with the key's present finals and would overwrite it. When the same key is already open, as
    // b is in the first refused row, this condition holds at once and the pause before it is what
    // lets the click arrive.
    ASSERT_TRUE(pump_until([&prompt] { return visible(entry2) && label_text(labelsm[6]) == prompt; }));
    gtk_entry_set_text(GTK_ENTRY(entry2), finals);
    // Returns before the OK click has been handled, so callers follow it with line_reads before
    // they look at the message or the files.
    click(button20[kOkButton]);
  };
  const auto line_reads = [](const std::string& text) {
    return pump_until([&text] { return label_text(labelsm[6]) == text; });
  };
  click(key1[24]);  // b
  ASSERT_TRUE(pump_until([] { return visible(entry2); }));
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry2)), "ou");
  EXPECT_EQ(label_text(labelsm[6]), "请修改按键B的韵母：");

  // Both rows put a final on a second key: iao already sits on c, and ing on y. The message names
  // the duplicate and then repeats the prompt of the key being edited.
  const struct {
    int key;
    const char* finals;
    const char* refusal;
  } refused[] = {
      {24, "ou,iao", "韵母“iao”重复设置！ 请修改按键B的韵母："},
      {19, "ing", "韵母“ing”重复设置！ 请修改按键;的韵母："},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.finals);
    edit(r.key, r.finals);
    EXPECT_TRUE(line_reads(r.refusal)) << label_text(labelsm[6]);
    EXPECT_TRUE(visible(entry2)) << "the key stays in editing";
    // This holds because the loop runs before the first accepted edit. Once an edit is saved both
    // files exist, so the refused cases have to stay ahead of it.
    EXPECT_FALSE(exists(data_file("lmpykey5.txt")));
    EXPECT_FALSE(exists(data_file("setspjp.txt")));
  }
  screenshot("layout_page");

  // ing off y (saved; the check then misses it), then onto the semicolon key.
  edit(5, "uai");
  EXPECT_TRUE(line_reads("已经修改，选择双拼键盘4使用！"));
  // getkeyym gives one character code for each final on the key, not its spelling. With ing
  // removed, y is down to a single code, and further below the semicolon key likewise holds the
  // one code for ing.
  EXPECT_EQ(getkeyym(read(data_file("lmpykey5.txt")), 'y'), (std::vector<char>{'y'}));
  EXPECT_EQ(read(data_file("setspjp.txt")), read(data_file("lmpykey5.txt")));
  // After a save no key is open for editing, so OK now checks the whole layout instead of saving.
  // It reports ing, which is on no key at this moment. The same click after the next edit finds
  // nothing missing and returns the page to its starting message.
  click(button20[kOkButton]);
  EXPECT_TRUE(line_reads("韵母“ing”没有设置！ "));
  edit(19, "ing");
  EXPECT_TRUE(line_reads("已经修改，选择双拼键盘4使用！"));
  click(button20[kOkButton]);
  EXPECT_TRUE(line_reads("请点击要修改韵母的按键"));
  EXPECT_EQ(getkeyym(read(data_file("lmpykey5.txt")), ';'), (std::vector<char>{'7'}));
}

// What a page shows on the screen, written out from the pages' own texts
// (not from the code that draws them): the title, every message line that
// is visible with its text, the OK label and the widgets of the page area.
constexpr char kSlot[] = "/media/u/备份/词库.txt";
constexpr char kSecondSlot[] = "/media/u/备份/新稿.txt";
// The literal is in two pieces because b and a are hexadecimal digits and would otherwise be read
// as part of the \x escape. The leading control character keeps the marker from being equal to any
// text the pages show.
constexpr char kBar[] = "\x01" "bar";  // a progress bar drawn back to 0 blocks

// One row of the table: the page and task state to set, and everything that must then be on the
// screen. What a row leaves out is expected to be hidden, so a new message line or widget on a
// page needs an entry here.
struct Shown {
  const char* name;
  int tab, page;
  // runzt is 0 before a task, 1 while it runs and 2 after it. On the batch pages runzt0 marks a
  // requested stop: 1 with 1 is stopping, 2 with 1 is stopped, and 2 with 0 is a task that ran to
  // its end.
  int runzt, runzt0;
  const char* title;
  std::vector<std::pair<int, std::string>> lines;  // every visible line
  const char* ok;
  // These are addresses of the global widget pointers, not the widgets themselves. The test
  // compares the addresses and follows a pointer only when it asks whether the widget is visible.
  std::vector<GtkWidget**> widgets = {};  // every visible widget of the page area
  // A width of 0 skips the size check for that row.
  int text_width = 0, text_height = 0;    // of the left text field, when shown
};

const std::string kRunning = "　　　　　　";

// Builds the rows in drawing order. The states of one page stand next to each other, since the
// test opens a page only when the tab or page differs from the row before, and some views keep the
// OK label that the previous state left.
std::vector<Shown> shown_pages() {
  const std::string slot = kSlot;
  const std::string wave = "　﹎﹎﹎﹎﹎﹎　　";
  // The batch pages go through the same five states and differ in their texts, so one entry here
  // becomes five rows below. Lines in fixed and widgets in widgets are there in all five states;
  // idle_widgets are added for the idle one, such as the file button that disappears once the task
  // starts.
  struct Batch {
    const char* key;
    int tab, page;
    const char* title;
    std::vector<std::pair<int, std::string>> fixed;
    std::string running, stopping, stopped, prompt;
    std::vector<std::pair<int, std::string>> finished;
    std::vector<GtkWidget**> widgets, idle_widgets;
  };
  const Batch batches[] = {
      {"wubi_add", 0, 0, "批量增加五笔词组",
       {{1, "本功能可将你现有的词库批量增加到智能霁峰系统的五笔词库中。"}, {2, "请选择：　　      不增加五笔重码的词组。"}},
       "正在增加词组，请等待……", "正在停止增加操作，请等待……", "已经处理完毕！", "确定要批量增加的词库文件:",
       {{3, "已经处理完毕！本次共处理词组1200个,共增加词组345个。"}, {4, "其中：二字词组200个,三字词组100个，"},
        {5, "四字词组40个,四字以上词组5个。"}, {6, "请点击“保存”按钮，保存本次所增加的词组。"}},
       {&check1}, {&button01}},
      {"wubi_delete", 0, 1, "批量删除五笔词组",
       {{1, "　　本功能可将你的删除词库中的词组批量从智能霁峰系统的"}, {2, "五笔词库中删除。"}},
       "正在删除词组，请等待……", "正在停止删除操作，请等待……", "已经处理完毕！", "确定要批量删除的词库文件:",
       {{4, "已经处理完毕！本次共删除词组345个。"}, {6, "请点击“保存”按钮，保存本次所删除的词组。"}}, {}, {&button01}},
      {"articles", 1, 0, "增加文章库", {{1, "本功能可将你现有的文稿批量增加到智能霁峰系统的文章库中。"}},
       "正在增加文章，请等待……", "正在停止增加操作，请等待……", "已经处理完毕！", "确定要批量增加的文稿文件:",
       {{3, "已经处理完毕！本次共处理文稿1200个,共增加文章库345个。"}}, {}, {&button01}},
      {"professional", 1, 4, "批量导入拼音词组", {{1, "本功能可将你现有的或网络下载的词组库导入到系统拼音词库中。"}},
       "正在导入拼音词组，请等待……", "正在停止导入操作，请等待……", "已经导入完毕！", "确定要导入的词句文件:",
       {{3, "已经处理完毕！本次共处理词句1200个,共导入词句345个。"}, {6, "请点击“保存”按钮，保存本次所导入的词组。"}},
       {}, {&button01, &button04}},
  };
  std::vector<Shown> out;
  // Takes its first list by value, so the shared lists stay unchanged between rows. The two lists
  // must not name the same line, because the test uses the first entry it finds for a line number.
  auto with = [](std::vector<std::pair<int, std::string>> a, const std::vector<std::pair<int, std::string>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  auto plus = [](std::vector<GtkWidget**> a, const std::vector<GtkWidget**>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  for (const Batch& b : batches) {
    const std::string key = b.key;
    // Drawn in this order, so a view that keeps OK's label keeps the one
    // of the view before.
    out.push_back({"idle", b.tab, b.page, 0, 0, b.title, with(b.fixed, {{4, b.prompt}, {5, slot}}), " 开  始 ",
                   plus(b.widgets, b.idle_widgets)});
    out.push_back({"running", b.tab, b.page, 1, 0, b.title, with(b.fixed, {{4, kRunning + b.running}, {5, kBar}}),
                   " 停  止 ", b.widgets});
    out.push_back({"stopping", b.tab, b.page, 1, 1, b.title, with(b.fixed, {{4, kRunning + b.stopping}}), " 停  止 ",
                   b.widgets});
    // A stopped task shows the short text without counts, although the counters are set. The
    // finished row below has the same runzt and differs only in runzt0, which is what selects the
    // text with the numbers.
    out.push_back({"stopped", b.tab, b.page, 2, 1, b.title, with(b.fixed, {{4, b.stopped}}), " 保  存 ", b.widgets});
    out.push_back({"finished", b.tab, b.page, 2, 0, b.title, with(b.fixed, b.finished), " 保  存 ", b.widgets});
  }
  const std::vector<std::pair<int, std::string>> non_standard = {
      {0, "　　本功能可增加非标准词组和特殊汉字或符号。"},
      {1, "非标准词组是指含有非汉字符号的词组，如下面所示例的词组："},
      {2, "“Linux系统”，“电话：13912345678”，“风云2号”，“祝：好！”。"},
      {4, "请输入非标准词组："},
      {5, "请输入编码：　　　　　　　　编码为二至四个小写字母。"},
      {6, slot}};
  const std::vector<std::pair<int, std::string>> short_texts = {
      {0, "　　本功能可增加常用短文。请输入常用短文："}, {5, "请输入编码：　　　　　　　　编码为2-4位小写字母和数字。"}, {6, slot}};
  // Both tabs have these two pages with the same texts, one place further left in the second tab:
  // pages 2 and 3 of tab 0 are pages 1 and 2 of tab 1.
  for (const int tab : {0, 1}) {
    out.push_back({"idle", tab, tab == 0 ? 2 : 1, 0, 0, "增加非标准词组", non_standard, "确定增加", {&entry0, &entry1}});
    out.push_back({"idle", tab, tab == 0 ? 3 : 2, 0, 0, "增加常用短文", short_texts, "确定增加",
                   {&scrolled, &text_view, &entry1}, 480, 110});
  }
  out.push_back({"idle", 0, 4, 0, 0, "五笔难编码汉字定义",
                 {{0, "　　本功能可定义五笔难编码汉字。"},
                  {2, "在上面的五笔难编码汉字编辑区可进行如下的操作："},
                  {3, "（1）删除表中你已经记住编码的汉字；"},
                  {4, "（2）增加你记不住编码的汉字；"},
                  {5, "输出操作：连续按四个“Z”键"},
                  {6, slot}},
                 "确定保存", {&scrolled, &text_view}, 480, 30});
  const std::pair<int, std::string> hot = {2, "　　本功能可将服务器上的流行词库下载到你的机器上。"};
  out.push_back({"idle", 1, 3, 0, 0, "网络热词下载", {hot, {4, "请点击下面的按钮开始下载。"}, {6, slot}}, " 开  始 ",
                 {&button05}});
  // The download button is hidden while the download runs and returns afterwards. OK keeps its
  // start label in all three states, unlike on the batch pages.
  out.push_back({"running", 1, 3, 1, 0, "网络热词下载", {hot, {4, kRunning + "正在下载数据，请等待……"}, {6, slot}},
                 " 开  始 "});
  out.push_back({"finished", 1, 3, 2, 0, "网络热词下载", {hot, {6, slot}}, " 开  始 ", {&button05}});
  const std::vector<std::pair<int, std::string>> backup = {
      {0, "　　本功能可将词库、语句库等数据文件备份到U盘上。"},
      {1, "如果你的词库数据很重要，最好将数据备份到U盘上。"},
      {2, "注意：此操作将覆盖U盘上原有的备份文件!"}};
  out.push_back({"idle", 2, 0, 0, 0, "数据文件备份",
                 with(backup, {{4, "U盘备份请确定数据备份文件夹:"}, {6, slot}, {8, "服务器备份请点击下面的按钮开始备份。"}}),
                 "开始", {&button01}});
  out.push_back({"running", 2, 0, 1, 0, "数据文件备份", with(backup, {{4, kRunning + "正在备份数据，请等待……"}, {5, kBar}}),
                 "开始"});
  out.push_back({"finished", 2, 0, 2, 0, "数据文件备份", with(backup, {{6, slot}}), "开始"});
  const std::vector<std::pair<int, std::string>> restore = {
      {0, "　　本功能可将保存在服务器上的数据文件恢复到本机器。"},
      {1, "如果你有以前备份到U盘的数据文件，"},
      {2, "你可将U盘上的数据文件恢复到你的机器中。"}};
  out.push_back({"idle", 2, 1, 0, 0, "数据文件恢复",
                 with(restore, {{4, "U盘恢复请确定U盘文件夹:"}, {6, slot}, {8, "服务器恢复请点击下面的按钮开始恢复。"}}),
                 "开始", {&button01, &button05}});
  out.push_back({"running", 2, 1, 1, 0, "数据文件恢复", with(restore, {{4, kRunning + "正在恢复数据，请等待……"}, {6, slot}}),
                 "开始"});
  // With runzt0 also set, the restore page adds a bar to the running message and keeps the path
  // line. The plain running state above has no bar.
  out.push_back({"pending", 2, 1, 1, 1, "数据文件恢复",
                 with(restore, {{4, kRunning + "正在恢复数据，请等待……"}, {5, kBar}, {6, slot}}), "开始"});
  out.push_back({"finished", 2, 1, 2, 0, "数据文件恢复", with(restore, {{6, slot + " （重启才能生效！）"}}), "开始"});
  out.push_back({"idle", 2, 2, 0, 0, "恢复默认数据",
                 {{0, "　　本功能可将输入法的词组等数据恢复到安装时到默认状态。"},
                  {1, "注意："},
                  {2, "本操作将删除你的所有词组数据，请谨慎操作！！！"},
                  {3, "一般只能在词组数据损坏后，通过本操作来修复输入法。"},
                  {5, "如果你确定操作，请点击下面的按钮开始恢复。"},
                  {6, slot}},
                 "确定恢复"});
  const std::vector<GtkWidget**> keys = [] {
    std::vector<GtkWidget**> k;
    // The loop variable is a reference to the pointer, so its address is that of the element in
    // key1. With a plain copy, the list would hold addresses of a variable that no longer exists.
    for (GtkWidget*& key : key1) k.push_back(&key);
    return k;
  }();
  out.push_back({"idle", 3, 0, 0, 0, "双拼键盘设置", {{6, "请点击要修改韵母的按键"}}, "确定修改", keys});
  const std::vector<std::pair<int, std::string>> files = {
      {0, "　　本功能通过对原稿与修改稿的比对，可立即将修改稿的修改痕"},
      {1, "迹以纸质文稿修改形式呈现给你，使你一目了然。"},
      {3, wave + slot},
      {5, wave + kSecondSlot}};
  out.push_back({"idle", 4, 0, 0, 0, "电子文稿修改痕迹查看", files, "查看痕迹", {&button02, &button03}});
  out.push_back({"comparing", 4, 0, 1, 0, "电子文稿修改痕迹查看",
                 with(files, {{7, kRunning + "正在比对文稿，请等待……"}}), " 停  止 ", {&button02, &button03}});
  const std::pair<int, std::string> caption = {0, "　　　　原稿　　　　　　　　　　　　　修改稿"};
  const std::vector<GtkWidget**> fields = {&scrolled, &text_view, &scrolled1, &text_view1};
  out.push_back({"idle", 4, 1, 0, 0, "电子文稿修改痕迹查看", {caption}, "查看痕迹", fields, 240, 190});
  out.push_back({"comparing", 4, 1, 1, 0, "电子文稿修改痕迹查看", {caption}, " 停  止 ", fields, 240, 190});
  return out;
}

// Sets the task state directly and redraws, without starting a task, so even short-lived states
// such as stopping can be examined and captured at leisure.
TEST_F(MainWindowX11, EveryPageInEveryTaskState) {
  // The closing NUL is added as a one-character string, because a "\0" literal would be taken as
  // an empty string and add nothing.
  write(data_file("lumoynhz.txt"), utf8_to_gb("鼎爨夔") + std::string(1, '\0'));
  GtkWidget* const* area[] = {&check1, &button01, &button02, &button03, &button04, &button05, &entry0, &entry1,
                              &entry2, &scrolled, &text_view, &scrolled1, &text_view1};
  // No page has the number -1, so the first row always opens its page.
  int tab = -1, page = -1;
  std::set<std::pair<int, int>> pages;
  for (const Shown& s : shown_pages()) {
    const std::string name = "page_" + std::to_string(s.tab) + "_" + std::to_string(s.page) + "_" + s.name;
    SCOPED_TRACE(name);
    if (s.tab != tab || s.page != page) {
      open(s.tab, s.page);
      tab = s.tab;
      page = s.page;
      pages.insert({tab, page});
    }
    runzt = s.runzt;
    runzt0 = s.runzt0;
    set_path_slot(kSlot);
    set_second_path_slot(kSecondSlot);
    // These numbers are the ones in the finished texts: 1200 handled and 345 added, which is the
    // sum of 200, 100, 40 and 5 for the different phrase lengths. Changing one means changing the
    // expected texts too.
    page_counters = Counters{1200, 345, 200, 100, 40, 5};
    show00();
    EXPECT_EQ(label_text(labelxbt), s.title);
    // A bar takes its background line and the line on it.
    const bool has_bar =
        std::any_of(s.lines.begin(), s.lines.end(), [](const auto& l) { return l.second == kBar; });
    for (int line = 0; line < kMessageLines; ++line) {
      const auto want = std::find_if(s.lines.begin(), s.lines.end(), [line](const auto& l) { return l.first == line; });
      const bool bar = has_bar && (line == kBarBackgroundLabel || line == kBarLabel);
      // Checks in both directions: a listed line must be visible and an unlisted one hidden. Both
      // labels of a bar count as expected even if the row names only one line for it.
      EXPECT_EQ(visible(labelsm[line]), want != s.lines.end() || bar) << "line " << line;
      if (bar) {
        EXPECT_EQ(label_text(labelsm[line]), "    ") << "line " << line;  // no block drawn
      } else if (want != s.lines.end()) {
        EXPECT_EQ(label_text(labelsm[line]), want->second) << "line " << line;
      }
    }
    EXPECT_EQ(ok_label(), s.ok);
    for (GtkWidget* const* w : area) {
      const bool wanted = std::find(s.widgets.begin(), s.widgets.end(), w) != s.widgets.end();
      EXPECT_EQ(visible(*w), wanted) << "widget " << (w - area[0]);
    }
    // The layout keys are not in the area list above, so they are checked by tab: all visible on
    // the layout tab, all hidden elsewhere.
    for (GtkWidget* key : key1)
      EXPECT_EQ(visible(key), s.tab == 3);
    if (s.text_width) {
      // GTK assigns new sizes in the main loop, so pending events are handled before the
      // allocation is read; otherwise it could still be that of the previous page.
      pump();
      GtkAllocation place;
      gtk_widget_get_allocation(scrolled, &place);
      EXPECT_EQ(place.width, s.text_width);
      EXPECT_EQ(place.height, s.text_height);  // never over the lines below
      if (visible(scrolled1)) {
        gtk_widget_get_allocation(scrolled1, &place);
        EXPECT_EQ(place.x, 365);
        EXPECT_EQ(place.width, 240);
        EXPECT_EQ(place.height, 190);
      }
    }
    screenshot(name);
  }
  // Every page of every tab was looked at.
  int all = 0;
  // The set holds each opened page once, however many states it has: 5, 5, 3, 1 and 2 pages make
  // 16. A page added to a tab without a row in the table makes the totals differ.
  for (int t = 0; t < kTabCount; ++t) all += page_count(t);
  EXPECT_EQ(static_cast<int>(pages.size()), all);
}

// ---- A task on the worker --------------------------------------------------------

TEST_F(MainWindowX11, ATaskRunsWhileTheWindowKeepsServing) {
  // Atomic because the worker counts it up while the test's thread reads it.
  std::atomic<int> steps{0};
  set_page_task(PageId::WubiBatchAdd, false, [&steps](const TaskParams&, TaskContext& context) {
    context.show_bar();
    TaskResult result;
    // The task has no end of its own and runs until a stop is requested, so the test decides how
    // long the running state lasts.
    while (!context.stop_requested()) {
      const int done = ++steps;
      // The remainder keeps the value between 0 and 24, so the bar fills, falls back and fills
      // again for as long as the task runs.
      context.progress(done % 25);
      result.counters.addcz0 = done;
      std::this_thread::sleep_for(5ms);
    }
    return result;
  });
  const std::string file = home() + "/词库.txt";
  write(file, "词组 词库");
  set_path_slot(file);
  show00();
  click(button20[kOkButton]);
  ASSERT_TRUE(pump_until([] { return runzt == 1; }));
  EXPECT_EQ(label_text(labelsm[4]), "　　　　　　正在增加词组，请等待……");
  EXPECT_EQ(ok_label(), " 停  止 ");
  // Progress arrives while the main loop runs, and the window answers
  // clicks meanwhile.
  ASSERT_TRUE(pump_until([] { return label_text(labelsm[kBarLabel]).find("▅▅▅") != std::string::npos; }));
  EXPECT_NE(label_text(labelsm[kBarBackgroundLabel]).find("▅"), std::string::npos);
  click(check1);
  EXPECT_TRUE(pump_until([] { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check1)); }));
  screenshot("task_running");
  // Counted after the check box was clicked and the screenshot taken, so the further steps show
  // that serving the window did not hold up the worker.
  const int before = steps;
  EXPECT_TRUE(pump_until([&steps, before] { return steps > before + 5; }));

  // The same button starts, stops and saves, depending on runzt. runzt becomes 2 after the task
  // has returned, not at the click, which is why the test waits for it.
  click(button20[kOkButton]);  // " 停  止 "
  ASSERT_TRUE(pump_until([] { return runzt == 2; }));
  EXPECT_EQ(label_text(labelsm[4]), "已经处理完毕！");
  EXPECT_EQ(ok_label(), " 保  存 ");
  screenshot("task_stopped");
  click(button20[kOkButton]);  // " 保  存 "
  ASSERT_TRUE(pump_until([] { return runzt == 0; }));
  EXPECT_EQ(ok_label(), " 开  始 ");
  EXPECT_EQ(label_text(labelsm[4]), "确定要批量增加的词库文件:");
}

// Presses Exit from inside a running main loop and checks that the loop ends only after the task
// has.
TEST_F(MainWindowX11, ExitDuringATaskStopsItFirst) {
  std::atomic<bool> ended{false};
  set_page_task(PageId::WubiBatchAdd, false, [&ended](const TaskParams&, TaskContext& context) {
    while (!context.stop_requested()) std::this_thread::sleep_for(2ms);
    // Work that goes on after the stop request. If Exit left the main loop without waiting for the
    // worker, ended would still be false at the check below.
    std::this_thread::sleep_for(30ms);  // the last item
    ended = true;
    return TaskResult{};
  });
  const std::string file = home() + "/词库.txt";
  write(file, "词组");
  set_path_slot(file);
  // Emits the click directly, so the handler has run when the call returns and the worker can be
  // checked at once, with no waiting.
  gtk_button_clicked(GTK_BUTTON(button20[kOkButton]));
  ASSERT_TRUE(worker_alive());
  // gtk_main blocks this thread, so the Exit click has to come from a timer that the loop itself
  // runs.
  g_timeout_add(300, [](gpointer) -> gboolean {
    gtk_button_clicked(GTK_BUTTON(button20[kExitButton]));
    return G_SOURCE_REMOVE;
  }, nullptr);
  // Ends the loop after 20 s with a failure, so a broken Exit does not hang the whole test run.
  const guint watchdog = g_timeout_add(20000, [](gpointer) -> gboolean {
    ADD_FAILURE() << "Exit did not end the main loop";
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }, nullptr);
  gtk_main();
  // Without this the timer would stay registered and could fire during a later test in the same
  // process.
  g_source_remove(watchdog);
  EXPECT_TRUE(ended);  // the task finished before the main loop did
  EXPECT_FALSE(worker_alive());
}

// Runs the real import task instead of a fake one, from the chosen file to the saved library.
TEST_F(MainWindowX11, TheArticlePageImportsTheChosenDocumentsFolder) {
  set_page_task(PageId::ArticleLibrary, false, pladdcz);
  addwzbz = 0;
  const std::string file = home() + "/稿件/红叶.txt";
  // The document is written in GB encoding, while the expected labels are UTF-8.
  write(file, utf8_to_gb("中国红叶村庄的秋天真美，大家都喜欢去那里看看。今天我们在中国人民银行学习社会主义经济发展的"
                         "经验，共产党员要为人民服务。我们的国家正在建设美丽的城市和乡村，人民的生活越来越好。"
                         "学校的老师和学生一起参加劳动，大家都很高兴。"));
  open(1, 0);
  EXPECT_EQ(label_text(labelxbt), "增加文章库");
  set_path_slot(file);
  show00();
  click(button20[kOkButton]);
  ASSERT_TRUE(pump_until([] { return runzt == 2; }));
  EXPECT_EQ(label_text(labelsm[3]), "已经处理完毕！本次共处理文稿1个,共增加文章库1个。");
  EXPECT_EQ(ok_label(), " 保  存 ");
  // The library files are already there before the save button is clicked; that click takes the
  // page back to its idle state.
  EXPECT_TRUE(exists(data_file("filer/红叶.txt")));
  EXPECT_TRUE(exists(data_file("cfilesy1.zvd")));
  screenshot("article_import_finished");
  click(button20[kOkButton]);
  ASSERT_TRUE(pump_until([] { return runzt == 0; }));
  EXPECT_EQ(label_text(labelsm[4]), "确定要批量增加的文稿文件:");
  set_page_task(PageId::ArticleLibrary, false, nullptr);
}

// ---- The choosers -------------------------------------------------------------------

TEST_F(MainWindowX11, AFilePickedWithTheChooserStartsTheTask) {
  std::string seen;
  std::atomic<bool> ran{false};
  set_page_task(PageId::WubiBatchAdd, false, [&seen, &ran](const TaskParams& params, TaskContext&) {
    seen = params.path;
    // Set after the path has been stored. The test reads seen only once this atomic flag is true,
    // so it cannot meet a string that is still being written.
    ran = true;
    return TaskResult{};
  });
  const std::string file = user_file("导入词库.txt");
  write(file, "词组");
  gtk_button_clicked(GTK_BUTTON(button01));
  GtkWidget* dialog = nullptr;
  // The dialog opens without blocking the test, which looks for it among the top-level windows
  // until it appears. The condition also stores the pointer for the steps that follow.
  ASSERT_TRUE(pump_until([&dialog] { return (dialog = find_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG)) != nullptr; }));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "选择文件");
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)), GTK_FILE_CHOOSER_ACTION_OPEN);
  gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(dialog), file.c_str());
  // The chooser takes over a file name asynchronously while the main loop runs. Accepting before
  // it reports the name back could answer with no file chosen.
  ASSERT_TRUE(pump_until([dialog, &file] {
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    const bool chosen = name && file == name;
    // The returned name belongs to the caller and may be null while nothing is selected; g_free
    // accepts both.
    g_free(name);
    return chosen;
  }));
  // Accepting starts the task by itself; OK is never clicked in this test.
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(pump_until([&ran] { return ran.load(); }));
  ASSERT_TRUE(pump_until([] { return runzt == 2; }));
  EXPECT_EQ(seen, file);
  EXPECT_EQ(find_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG), nullptr);
}

// The same button that picks a file on the batch pages asks for a folder here.
TEST_F(MainWindowX11, TheBackupPageAsksForAFolder) {
  open(2, 0);
  gtk_button_clicked(GTK_BUTTON(button01));
  GtkWidget* dialog = nullptr;
  ASSERT_TRUE(pump_until([&dialog] { return (dialog = find_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG)) != nullptr; }));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "选择文件目录");
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  // A value left from before, so the empty slot checked below shows that cancelling clears it
  // rather than that it was never filled.
  set_path_slot("old");
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  pump();
  // Cancelled: the slot is empty and the page drawn again.
  EXPECT_EQ(path_slot(), "");
  EXPECT_EQ(label_text(labelsm[6]), "");
  EXPECT_EQ(runzt.load(), 0);
}

TEST_F(MainWindowX11, TheServerSettingsAreEnteredOnTheRestorePage) {
  register_server_restore_task();
  // The file has a machine and a password but no address, which is what makes the first restore
  // attempt stop with a message.
  write(data_file(kServerSettingsFile), "machine=m1\npassword=old secret\n");
  open(2, 1);
  // Without an address the server restore says so.
  click(button20[kOkButton]);
  ASSERT_TRUE(pump_until([] { return label_text(labelsm[6]) == kNoServerAddress; }));
  // The message can appear before the worker has ended, so the test waits for that too before it
  // opens the settings.
  ASSERT_TRUE(pump_until([] { return !worker_alive(); }));
  click(button05);
  GtkWidget* dialog = nullptr;
  ASSERT_TRUE(pump_until([&dialog] { return (dialog = find_toplevel(GTK_TYPE_DIALOG)) != nullptr; }));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "服务器设置");
  const ServerSettingsEntries entries = server_settings_entries(dialog);
  ASSERT_TRUE(entries.address && entries.account && entries.password);
  // The saved password is neither shown nor put into the entry.
  EXPECT_FALSE(gtk_entry_get_visibility(GTK_ENTRY(entries.password)));
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entries.password)), "");
  gtk_entry_set_text(GTK_ENTRY(entries.address), "https://backup.example");
  gtk_entry_set_text(GTK_ENTRY(entries.account), "张三");
  gtk_entry_set_text(GTK_ENTRY(entries.password), "new secret");
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(pump_until([] { return label_text(labelsm[6]) == kSettingsSaved; }));
  EXPECT_EQ(find_toplevel(GTK_TYPE_DIALOG), nullptr);
  const ServerSettings saved = read_server_settings();
  EXPECT_EQ(saved.address, "https://backup.example");
  EXPECT_EQ(saved.account, "张三");
  EXPECT_EQ(saved.password, "new secret");
  // The dialog has no entry for the machine, so saving has to carry the value over from the
  // existing file.
  EXPECT_EQ(saved.machine, "m1");
  struct stat st {};
  ASSERT_EQ(::stat(data_file(kServerSettingsFile).c_str(), &st), 0);
  // The mask drops the file type bits. The file holds a password, so it may be readable and
  // writable by its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  screenshot("server_settings_saved");
  set_page_task(PageId::Restore, true, nullptr);
}

// ---- What OK saves, read back by the input-method process -----------------------


std::string shown() { return gb_to_utf8(lumo.page_texts); }

// Saves something on three pages of the phrase tab, then loads the files once into the input
// method's engine and types the codes.
TEST_F(MainWindowX11, SavedFilesAreReadBackByTheInputMethod) {
  // A user-defined code, with a real click on OK.
  open(0, 2);
  gtk_entry_set_text(GTK_ENTRY(entry0), "电话：13912345678");
  gtk_entry_set_text(GTK_ENTRY(entry1), "dhhm");
  click(button20[kOkButton]);
  ASSERT_TRUE(pump_until([] { return path_slot() == "已经增加！需要重启输入法才能生效！"; }));
  EXPECT_EQ(label_text(labelsm[6]), "已经增加！需要重启输入法才能生效！");
  EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(entry0)), std::string("电话：13912345678"));  // kept
  screenshot("user_code_added");

  // A short text.
  open(0, 3);
  const std::string address = "地址：北京市海淀区中关村大街一号";
  settext_view(text_view, address.c_str());
  gtk_entry_set_text(GTK_ENTRY(entry1), "dz9");
  click(button20[kOkButton]);
  ASSERT_TRUE(pump_until([] { return path_slot() == "已经增加！需要重启输入法才能生效！"; }));
  EXPECT_EQ(read_page_form().text, address);  // the text stays in its view

  // The hard-to-code list.
  open(0, 4);
  settext_view(text_view, "鼎爨");
  click(button20[kOkButton]);
  ASSERT_TRUE(pump_until([] { return path_slot() == "已经保存！需要重启输入法才能生效！"; }));

  // Loaded after all three saves, because the engine sees what is in the files at this point; the
  // pages' messages likewise ask for a restart.
  ASSERT_TRUE(load_ime_data());
  type("dhhm");
  EXPECT_NE(shown().find("电话：13912345678"), std::string::npos) << shown();
  krset();
  // A short text is typed as ;' followed by its code and a space. It is compared with what type()
  // returns, whereas the other two codes are looked up among the candidates shown.
  EXPECT_EQ(type(";'dz9 "), address);
  krset();
  // Four z's bring up the hard-to-code list, as the text of its page says, and both saved
  // characters must be in it.
  type("zzzz");
  EXPECT_NE(shown().find("鼎"), std::string::npos) << shown();
  EXPECT_NE(shown().find("爨"), std::string::npos) << shown();
}

}  // namespace
}  // namespace datamgr
