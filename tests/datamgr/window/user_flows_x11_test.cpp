// The data manager's main window as a user meets it, with the program's own
// tasks on the real generated data: backups, the restore to defaults and
// restores chosen in the real choosers, batch runs left for another tab,
// and what the input-method process then loads and types. Screenshots go
// to <build>/tests/screenshots/datamgr_flow_*.png.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <pango/pango.h>

#include <cstdlib>
#include <string>

#include "datamgr/server/server_settings.h"
#include "datamgr/window/user_flows_fixture.h"

namespace datamgr {
namespace {

// A user's phrase in the Wubi dictionary; the folder backup; the restore to
// defaults; the folder restore, which leaves the dictionary waiting as
// "lumocyzk.bak"; and, before the input method starts again, a batch add.
// After its next load both the restored phrase and the batch's phrase type.
TEST_F(UserFlows, ARestoredDictionaryAndALaterBatchBothType) {
  const std::string users = gb("鱼肝油鲸");
  const std::string batch = gb("蓝鲸鱼肝油厂");
  ASSERT_EQ(addsocz(users, shipped_.dictionary), 1);
  ASSERT_EQ(addsocz(batch, shipped_.dictionary), 1);
  write(data_file("lumocyzk.zvd"), dictionary_file_bytes(shipped_.dictionary + users + "; "));

  open(2, 0);
  choose(folder_);
  ASSERT_TRUE(task_ended());
  EXPECT_EQ(label_text(labelsm[6]), "备份了1个文件，备份完毕!");
  EXPECT_TRUE(exists(in_folder("lumocyzk.bak")));

  open(2, 2);
  click(button20[kOkButton]);
  ASSERT_TRUE(pump_until([] { return label_text(labelsm[6]) == "已经恢复到安装时到默认状态，请重新启动计算机！"; }));
  EXPECT_FALSE(exists(data_file("lumocyzk.zvd")));

  open(2, 1);
  choose(folder_);
  ASSERT_TRUE(task_ended());
  EXPECT_EQ(label_text(labelsm[6]), "恢复了1个文件，恢复完毕! （重启才能生效！）");
  EXPECT_TRUE(exists(data_file("lumocyzk.bak")));
  EXPECT_FALSE(exists(data_file("lumocyzk.zvd")));

  open(0, 0);
  const std::string file = home() + "/新词.txt";
  write(file, batch + "\r\n");
  choose(file);
  ASSERT_TRUE(task_ended());
  EXPECT_EQ(label_text(labelsm[3]), "已经处理完毕！本次共处理词组1个,共增加词组1个。");
  EXPECT_EQ(ok_label(), " 保  存 ");
  click(button20[kOkButton]);
  ASSERT_TRUE(pump_until([] { return runzt == 0; }));
  screenshot("flow_batch_after_restore");

  ASSERT_TRUE(load_ime_data());
  EXPECT_TRUE(offered(users)) << "the restored phrase";
  EXPECT_TRUE(offered(batch)) << "the batch's phrase";
}

// Backup, "恢复默认", restore: the Pinyin user codes, the hard-to-code list
// and the professional phrases come back, under the names the input method
// reads, as every other file that the restore to defaults deletes.
TEST_F(UserFlows, BackupDefaultsRestoreBringsTheUsersFilesBack) {
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"lmpyzdym.zvd", "fyeh " + gb("风云2号") + "\r\n"},
      {"lumoynhz.txt", gb("鼎爨夔") + std::string(1, '\0')},
      {"lumoqfcz.zvd", "fCKZ" + std::string(116, 'x') + gb("风云 ")},
      {"lumoqzcz.zvd", "zCKZ" + std::string(116, 'y') + gb("中华 ")},
      {"suserck.txt", gb("我的词组")},
  };
  for (const auto& f : files) write(data_file(f.name), f.bytes);

  open(2, 0);
  choose(folder_);
  ASSERT_TRUE(task_ended());
  EXPECT_EQ(label_text(labelsm[6]), "备份了5个文件，备份完毕!");
  open(2, 2);
  click(button20[kOkButton]);
  ASSERT_TRUE(pump_until([] { return runzt == 0 && !label_text(labelsm[6]).empty(); }));
  for (const auto& f : files) {
    if (std::string(f.name) != "suserck.txt") {
      EXPECT_FALSE(exists(data_file(f.name))) << f.name;
    }
  }
  open(2, 1);
  choose(folder_);
  ASSERT_TRUE(task_ended());
  EXPECT_EQ(label_text(labelsm[6]), "恢复了5个文件，恢复完毕! （重启才能生效！）");
  for (const auto& f : files) EXPECT_TRUE(read(data_file(f.name)) == f.bytes) << f.name;

  // The hard-to-code list is the one the input method offers again.
  ASSERT_TRUE(load_ime_data());
  krset();
  type("zzzz");
  EXPECT_NE(gb_to_utf8(lumo.page_texts).find("爨"), std::string::npos) << gb_to_utf8(lumo.page_texts);
}

// A batch add that the user leaves for another tab: the other pages stay as
// they are when it ends, and its own page shows it again, running while it
// runs and finished with " 保  存 " once it has ended, which saves it.
TEST_F(UserFlows, ATaskShowsItsResultWhenTheUserComesBack) {
  set_page_task(PageId::WubiBatchAdd, false, [this](const TaskParams& params, TaskContext& context) {
    while (!gate_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return pladdcz(params, context);
  });
  const std::string batch = gb("蓝鲸鱼肝油厂");
  const std::string file = home() + "/新词.txt";
  write(file, batch + "\r\n");
  choose(file);
  ASSERT_TRUE(pump_until([] { return label_text(labelsm[4]) == "　　　　　　正在增加词组，请等待……"; }));

  click(button10[1]);
  ASSERT_TRUE(pump_until([] { return label_text(labelxbt) == "增加文章库"; }));
  click(button10[0]);
  ASSERT_TRUE(pump_until([] { return label_text(labelxbt) == "批量增加五笔词组"; }));
  EXPECT_EQ(label_text(labelsm[4]), "　　　　　　正在增加词组，请等待……");
  EXPECT_EQ(ok_label(), " 停  止 ");

  click(button10[2]);
  ASSERT_TRUE(pump_until([] { return label_text(labelxbt) == "数据文件备份"; }));
  gate_ = true;
  ASSERT_TRUE(pump_until([] { return !worker_alive(); }));
  pump_for(std::chrono::milliseconds(100));
  // The backup page was not touched by the batch's end.
  EXPECT_EQ(runzt.load(), 0);
  EXPECT_EQ(label_text(labelsm[4]), "U盘备份请确定数据备份文件夹:");
  EXPECT_TRUE(visible(labelsm[4]));

  click(button10[0]);
  ASSERT_TRUE(pump_until([] { return label_text(labelxbt) == "批量增加五笔词组"; }));
  EXPECT_EQ(label_text(labelsm[3]), "已经处理完毕！本次共处理词组1个,共增加词组1个。");
  EXPECT_EQ(ok_label(), " 保  存 ");
  screenshot("flow_result_after_tab_switch");
  click(button20[kOkButton]);
  ASSERT_TRUE(pump_until([] { return runzt == 0; }));
  EXPECT_TRUE(exists(data_file("lumocyzk.zvd")));
  ASSERT_TRUE(load_ime_data());
  EXPECT_TRUE(offered(batch));
}

// A file that gives no phrase (an empty file, a program, a picture) is one
// the batch pages cannot use: they show only their request for a file, with
// " 开  始 ", never a finished run's counts and " 保  存 ".
TEST_F(UserFlows, AFileThatGivesNoPhraseShowsOnlyTheRequestForAFile) {
  const std::string empty = home() + "/empty.txt";
  write(empty, "");
  const std::string program = home() + "/ls.bin";
  write(program, read("/bin/ls"));
  const std::string picture = home() + "/picture.png";
  GdkPixbuf* pixels = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 64, 64);
  gdk_pixbuf_fill(pixels, 0x3366ccff);
  ASSERT_TRUE(gdk_pixbuf_save(pixels, picture.c_str(), "png", nullptr, nullptr));
  g_object_unref(pixels);

  const struct {
    int page;
    const char* request;
  } pages[] = {{0, "请选择要批量增加的词组文件！"}, {1, "请选择要批量删除的词组文件！"}};
  for (const auto& p : pages) {
    for (const std::string& file : {empty, program, picture}) {
      SCOPED_TRACE(std::to_string(p.page) + " " + file);
      open(0, p.page);
      choose(file);
      ASSERT_TRUE(task_ended());
      pump_for(std::chrono::milliseconds(50));
      EXPECT_EQ(label_text(labelsm[5]), p.request);
      EXPECT_EQ(ok_label(), " 开  始 ");
      for (GtkWidget* line : labelsm) {
        if (!visible(line)) continue;
        const std::string text = label_text(line);
        EXPECT_EQ(text.find("共处理"), std::string::npos) << text;
        EXPECT_EQ(text.find("共删除"), std::string::npos) << text;
        EXPECT_EQ(text.find("保存"), std::string::npos) << text;
      }
      click(button20[kOkButton]);
      pump_for(std::chrono::milliseconds(100));
      EXPECT_EQ(label_text(labelsm[5]), p.request);
      EXPECT_FALSE(exists(data_file("lumocyzk.zvd")));
      EXPECT_FALSE(exists(data_file("lumocyzk.bak")));
    }
  }
  screenshot("flow_batch_no_phrase");
}

// "选择文件" on a 1280 x 800 screen: the chooser opens in the user's home
// (later in the folder of the file chosen last, not the program's own log
// folder), offers every file besides the text files (names without a '.'
// too), and lies inside the screen, its buttons within reach.
TEST_F(UserFlows, TheFileChooserOpensAtHomeOffersAllFilesAndFitsTheScreen) {
  const auto open_chooser = [] {
    click(button01);
    GtkWidget* dialog = nullptr;
    EXPECT_TRUE(pump_until([&dialog] {
      dialog = find_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG);
      return dialog && gtk_widget_get_mapped(dialog);
    }));
    pump_for(std::chrono::milliseconds(300));  // placed and sized
    return dialog;
  };
  const auto folder_of = [](GtkWidget* dialog) {
    gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
    const std::string text = folder ? folder : "";
    g_free(folder);
    return text;
  };
  open(1, 0);
  GtkWidget* dialog = open_chooser();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(folder_of(dialog), home());

  std::vector<std::string> names;
  bool shows_dotless = false;  // the last filter shows a file named without a '.'
  GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog));
  for (GSList* f = filters; f; f = f->next) {
    names.emplace_back(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
    GtkFileFilterInfo info{GTK_FILE_FILTER_DISPLAY_NAME, nullptr, nullptr, "文稿", nullptr};
    shows_dotless = gtk_file_filter_filter(GTK_FILE_FILTER(f->data), &info);
  }
  g_slist_free(filters);
  EXPECT_EQ(names, (std::vector<std::string>{"文本文件", "所有文件"}));
  EXPECT_TRUE(shows_dotless);

  GdkRectangle frame{};
  gdk_window_get_frame_extents(gtk_widget_get_window(dialog), &frame);
  GdkRectangle screen{};
  gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_display_get_default(), gtk_widget_get_window(m_win0)),
                           &screen);
  ASSERT_EQ(screen.width, 1280);
  ASSERT_EQ(screen.height, 800);
  EXPECT_GE(frame.x, 0) << frame.width << "x" << frame.height << " at " << frame.x << "," << frame.y;
  EXPECT_GE(frame.y, 0) << frame.width << "x" << frame.height << " at " << frame.x << "," << frame.y;
  EXPECT_LE(frame.x + frame.width, screen.width) << frame.width << "x" << frame.height;
  EXPECT_LE(frame.y + frame.height, screen.height) << frame.width << "x" << frame.height;
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  pump();

  // A file chosen in another folder: the next chooser opens there.
  open(4, 0);
  const std::string folder = home() + "/文稿";
  write(folder + "/原稿.txt", gb("甲乙丙。\n"));
  choose(folder + "/原稿.txt");
  EXPECT_EQ(path_slot(), folder + "/原稿.txt");
  open(1, 0);
  dialog = open_chooser();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(folder_of(dialog), folder);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  pump();
}

// The hot-word page without a server address: the message names the
// "服务器设置" button, which is there beside it.
TEST_F(UserFlows, HotWordsWithoutAServerShowTheSettingsButton) {
  open(1, 3);
  click(button20[kOkButton]);
  ASSERT_TRUE(pump_until([] { return label_text(labelsm[6]) == kNoServerAddress; }));
  ASSERT_TRUE(task_ended());
  EXPECT_TRUE(visible(button05));
  EXPECT_TRUE(gtk_widget_get_mapped(button05));
  screenshot("flow_hot_words_no_server");
}

// "查看痕迹" where no program shows web pages: the comparison is written,
// and the page's message names its file, on both pages.
TEST_F(UserFlows, ARevisionPageThatCannotBeOpenedIsNamed) {
  // Nor any browser that qvrun's programs would look for.
  const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", home().c_str(), 1);
  const std::string named = std::string(kPageNotOpened) + data_file(kRevisionPage);

  open(4, 0);
  write(home() + "/原稿.txt", gb("甲乙丙。丁戊。\n"));
  write(home() + "/修改稿.txt", gb("甲乙丙。丁戊己。\n"));
  set_path_slot(home() + "/原稿.txt");
  set_second_path_slot(home() + "/修改稿.txt");
  click(button20[kOkButton]);
  const bool files_named = pump_until([&named] { return label_text(labelsm[6]) == named && !worker_alive(); });
  EXPECT_TRUE(files_named) << label_text(labelsm[6]);
  EXPECT_TRUE(visible(labelsm[6]));
  EXPECT_TRUE(exists(data_file(kRevisionPage)));
  screenshot("flow_revision_files_not_opened");

  open(4, 1);
  settext_view(text_view, "原稿。");
  settext_view(text_view1, "修改稿。");
  click(button20[kOkButton]);
  const bool texts_named = pump_until([&named] { return label_text(labelsm[0]) == named && !worker_alive(); });
  EXPECT_TRUE(texts_named) << label_text(labelsm[0]);
  EXPECT_TRUE(visible(labelsm[0]));
  screenshot("flow_revision_texts_not_opened");
  ::setenv("PATH", saved_path.c_str(), 1);
}

// ---- Layout ---------------------------------------------------------------------

// Where, in the window, a label draws the byte `index` of its text, and
// that character's box.
GdkRectangle drawn_at(GtkWidget* label, std::size_t index) {
  PangoRectangle at{};
  pango_layout_index_to_pos(gtk_label_get_layout(GTK_LABEL(label)), static_cast<int>(index), &at);
  int x = 0;
  int y = 0;
  gtk_label_get_layout_offsets(GTK_LABEL(label), &x, &y);
  return {x + PANGO_PIXELS(at.x), y + PANGO_PIXELS(at.y), PANGO_PIXELS(at.width), PANGO_PIXELS(at.height)};
}

GtkAllocation place_of(GtkWidget* widget) {
  GtkAllocation place;
  gtk_widget_get_allocation(widget, &place);
  return place;
}

// The pixels of the box on the screen that are as dark as text.
int dark_pixels(const GdkRectangle& box) {
  GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gtk_widget_get_window(m_win0), box.x, box.y, box.width, box.height);
  if (!pixels) return -1;
  int dark = 0;
  const int stride = gdk_pixbuf_get_rowstride(pixels);
  const int channels = gdk_pixbuf_get_n_channels(pixels);
  const guchar* p = gdk_pixbuf_get_pixels(pixels);
  for (int y = 0; y < box.height; ++y)
    for (int x = 0; x < box.width; ++x) {
      const guchar* px = p + y * stride + x * channels;
      if (px[0] + px[1] + px[2] < 3 * 100) ++dark;
    }
  g_object_unref(pixels);
  return dark;
}

// The code entry lies on the blanks of its line and ends before the text
// after them, whose first character ("编") is drawn on the screen.
TEST_F(UserFlows, TheCodeEntryLeavesTheTextAfterItWhole) {
  for (const auto& [tab, page] : {std::pair{0, 2}, {0, 3}, {1, 1}, {1, 2}}) {
    SCOPED_TRACE(std::to_string(tab) + "," + std::to_string(page));
    open(tab, page);
    pump_for(std::chrono::milliseconds(50));
    const std::string text = label_text(labelsm[5]);
    const std::size_t hint = text.find("编码为");
    ASSERT_NE(hint, std::string::npos) << text;
    const GtkAllocation entry = place_of(entry1);
    EXPECT_TRUE(visible(entry1));
    const GdkRectangle first = drawn_at(labelsm[5], hint);
    EXPECT_LE(entry.x + entry.width, first.x) << "the entry hides the text's first character";
    EXPECT_GE(entry.x, drawn_at(labelsm[5], text.find("　")).x) << "the entry lies over the prompt";
    EXPECT_GT(entry.width, 60);
    EXPECT_GT(dark_pixels(first), 10);
  }
  screenshot("flow_code_entry");
}

// The revision file page: each chosen path, with its wavy line in front,
// is drawn right of its chooser button.
TEST_F(UserFlows, TheRevisionPathsShowRightOfTheirButtons) {
  open(4, 0);
  set_path_slot("/媒体/原稿.txt");
  set_second_path_slot("/媒体/修改稿.txt");
  show00();
  pump_for(std::chrono::milliseconds(50));
  for (const auto& [line, button] : {std::pair{3, button02}, {5, button03}}) {
    SCOPED_TRACE(line);
    const std::string text = label_text(labelsm[line]);
    const std::size_t wave = text.find("﹎");
    ASSERT_NE(wave, std::string::npos) << text;
    const GtkAllocation chooser = place_of(button);
    EXPECT_GE(drawn_at(labelsm[line], wave).x, chooser.x + chooser.width);
    EXPECT_FALSE(pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(labelsm[line]))));
    const GtkAllocation shown = place_of(labelsm[line]);
    EXPECT_LE(shown.x + shown.width, kMainWidth);
  }
  screenshot("flow_revision_paths");
  // Lines of other pages are back at their place.
  open(0, 0);
  pump_for(std::chrono::milliseconds(50));
  EXPECT_EQ(place_of(labelsm[5]).x, 130);
  EXPECT_EQ(place_of(labelsm[5]).width, 500);
}

// The double-Pinyin keys lie inside the page's frame (the background's card
// from x 112 to 630), each within its row, also those showing two finals.
TEST_F(UserFlows, TheLayoutKeysStayInTheFrameAndTheirRows) {
  open(3, 0);
  pump_for(std::chrono::milliseconds(50));
  for (int i = 0; i < kKeyButtons; ++i) {
    SCOPED_TRACE(i);
    const int row = i < 10 ? 0 : (i < 20 ? 1 : 2);
    const GtkAllocation key = place_of(key1[i]);
    EXPECT_GT(key.x, 112);
    EXPECT_LT(key.x + key.width, 630);
    EXPECT_EQ(key.width, 46);
    EXPECT_GE(key.y, 200 + 60 * row);
    EXPECT_LE(key.y + key.height, 200 + 60 * (row + 1));
  }
  // V shows its two finals.
  EXPECT_NE(gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(key1[23])))), std::string("V   \r\n"));
  screenshot("flow_layout_keys");
}

}  // namespace
}  // namespace datamgr
