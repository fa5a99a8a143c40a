// The data manager's main window on a real X server (an Xvfb of the test),
// built in the test's own process: the tab bar and page buttons, every page
// of the phrase, Pinyin and backup tabs in every task state (with
// screenshots in <build>/tests/screenshots/datamgr_page_*.png), a fake task
// run through the worker while the window keeps serving events, the
// choosers, and OK clicks whose files the input-method process's loader and
// key entry then read back.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "common/common.h"
#include "datamgr/dialog_window.h"
#include "datamgr/layout_editor/layout_text.h"
#include "datamgr/main_window.h"
#include "datamgr/page_state.h"
#include "datamgr/page_tasks.h"
#include "datamgr/page_views.h"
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

namespace datamgr {
namespace {

using namespace std::chrono_literals;

const std::string kScreenshotDir = std::string(TEST_BINARY_DIR) + "/screenshots";

void pump() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Runs the main loop until `done` or 10 s.
bool pump_until(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pump();
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Runs the main loop for a while.
void pump_for(std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < deadline) {
    pump();
    std::this_thread::sleep_for(2ms);
  }
}
// The buttons' colours change in a transition of 0.2 s.
void settle() { pump_for(300ms); }

std::string label_text(GtkWidget* label) { return gtk_label_get_text(GTK_LABEL(label)); }
std::string ok_label() { return gtk_button_get_label(GTK_BUTTON(button20[kOkButton])); }
bool visible(GtkWidget* widget) { return gtk_widget_get_visible(widget); }

class MainWindowX11 : public GtkXvfbTest {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (!gtk_ready()) GTEST_SKIP() << "no X server for GTK";
    if (!use_generated_data()) GTEST_SKIP() << "no generated data";
    std::filesystem::create_directories(kScreenshotDir);
    fontzize0 = 12;
    linuxos = 0;
    runzt0 = 0;
    park_pointer();
    create_main_window("智能霁峰数据管理");
    build_main_window();
    ASSERT_TRUE(pump_until([] { return gtk_widget_get_mapped(m_win0); }));
  }
  void TearDown() override {
    gate_ = true;
    stop_worker_and_wait();
    for (PageId page : {PageId::WubiBatchAdd, PageId::Backup}) set_page_task(page, false, nullptr);
    if (m_win0) {
      gtk_widget_destroy(m_win0);
      m_win0 = nullptr;
      pump();
    }
    set_page_hooks(nullptr, nullptr);
    free_work_buffer();
    TempHome::TearDown();
  }

  static void open(int tab, int page) {
    gtk_button_clicked(GTK_BUTTON(button10[tab]));
    gtk_button_clicked(GTK_BUTTON(button20[page]));
    settle();
  }

  // Saves the window's pixels and checks that it kept its size.
  static void screenshot(const std::string& name) {
    pump_for(20ms);
    GdkWindow* gdk = gtk_widget_get_window(m_win0);
    ASSERT_NE(gdk, nullptr);
    EXPECT_EQ(gdk_window_get_width(gdk), kMainWidth) << name;
    EXPECT_EQ(gdk_window_get_height(gdk), kMainHeight) << name;
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk, 0, 0, kMainWidth, kMainHeight);
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(gdk_pixbuf_save(pixels, (kScreenshotDir + "/datamgr_" + name + ".png").c_str(), "png", nullptr,
                                nullptr));
    g_object_unref(pixels);
  }

  // The pointer away from the window, so no button shows its hover colour.
  static void park_pointer() {
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XTestFakeMotionEvent(display, -1, 0, 0, CurrentTime);
    XSync(display, False);
  }

  // A real click through XTest on the middle of a widget.
  static void click(GtkWidget* widget) {
    GtkAllocation place;
    gtk_widget_get_allocation(widget, &place);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XTestFakeMotionEvent(display, -1, x + place.x + place.width / 2, y + place.y + place.height / 2, CurrentTime);
    XSync(display, False);
    pump_for(150ms);  // the pointer enters the button
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    pump_for(50ms);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
  }

  std::atomic<bool> gate_{false};
};

// The colour of a button's face (inside its border and rounded corners), as
// drawn on the screen.
struct Rgb {
  int r, g, b;
};
Rgb face_colour(GtkWidget* button) {
  settle();
  GtkAllocation place;
  gtk_widget_get_allocation(button, &place);
  GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gtk_widget_get_window(m_win0), place.x + 6, place.y + 6, 1, 1);
  if (!pixels) return {-1, -1, -1};
  const guchar* p = gdk_pixbuf_get_pixels(pixels);
  const Rgb colour{p[0], p[1], p[2]};
  g_object_unref(pixels);
  return colour;
}
bool near(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6; }
const Rgb kSelectedFace{102, 205, 170};
const Rgb kNormalFace{102, 149, 237};

// ---- The window and its navigation ---------------------------------------------

TEST_F(MainWindowX11, OpensOnTheFirstTabsFirstPage) {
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

TEST_F(MainWindowX11, EachTabShowsItsPageButtons) {
  const struct {
    int tab;
    int pages;
    const char* first_title;
  } tabs[] = {
      {1, 5, "增加文章库"}, {2, 3, "数据文件备份"}, {3, 1, "双拼键盘设置"}, {4, 2, "文件查看"}, {0, 5, "批量增加五笔词组"},
  };
  for (const auto& t : tabs) {
    SCOPED_TRACE(t.tab);
    click(button10[t.tab]);
    ASSERT_TRUE(pump_until([&t] { return label_text(labelxbt) == t.first_title; }));
    EXPECT_EQ(anl01, t.tab);
    for (int tab = 0; tab < kTabCount; ++tab) {
      EXPECT_EQ(button_style(button10[tab]), tab == t.tab ? ButtonStyle::Selected : ButtonStyle::Normal);
      if (tab != t.tab) {
        EXPECT_TRUE(near(face_colour(button10[tab]), kNormalFace)) << tab;
      }
    }
    for (int page = 0; page < kPageButtons; ++page) EXPECT_EQ(visible(button20[page]), page < t.pages) << page;
    EXPECT_EQ(button_style(button20[0]), ButtonStyle::Selected);
  }
  click(button20[2]);
  ASSERT_TRUE(pump_until([] { return label_text(labelxbt) == "增加非标准词组"; }));
  EXPECT_EQ(button_style(button20[2]), ButtonStyle::Selected);
  EXPECT_EQ(button_style(button20[0]), ButtonStyle::Normal);
  park_pointer();
  EXPECT_TRUE(near(face_colour(button20[0]), kNormalFace));
  EXPECT_TRUE(near(face_colour(button20[2]), kSelectedFace));
}

// Every page of the first three tabs in each task state: the widgets show
// what the page's view names, and nothing else of the page area.
TEST_F(MainWindowX11, TheLayoutPageEditsAKeyWithRealClicks) {
  // The shipped layout 4 puts ou alone on b and iao on c.
  click(button10[3]);
  ASSERT_TRUE(pump_until([] { return label_text(labelxbt) == "双拼键盘设置"; }));
  for (GtkWidget* key : key1) EXPECT_TRUE(visible(key));
  EXPECT_FALSE(visible(entry2));
  click(key1[24]);  // b
  ASSERT_TRUE(pump_until([] { return visible(entry2); }));
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry2)), "ou");
  EXPECT_EQ(label_text(labelsm[6]), "请修改按键B的韵母：");
  gtk_entry_set_text(GTK_ENTRY(entry2), "ou,iao");
  click(button20[kOkButton]);
  ASSERT_TRUE(pump_until([] { return label_text(labelsm[6]) == "已经修改，选择双拼键盘4使用！"; }));
  EXPECT_EQ(getkeyym(read(data_file("lmpykey5.txt")), 'b'), (std::vector<char>{'b', 'c'}));
  EXPECT_EQ(read(data_file("setspjp.txt")), read(data_file("lmpykey5.txt")));
  click(button20[kOkButton]);
  ASSERT_TRUE(pump_until([] { return label_text(labelsm[6]) == "韵母“iao”重复设置！ "; }));
  screenshot("layout_page");
}

TEST_F(MainWindowX11, EveryPageInEveryTaskState) {
  const struct {
    const char* name;
    int state;
    int control;
  } states[] = {
      {"idle", 0, 0}, {"running", 1, 0}, {"stopping", 1, 1}, {"stopped", 2, 1}, {"finished", 2, 0},
  };
  write(data_file("lumoynhz.txt"), utf8_to_gb("鼎爨夔") + std::string(1, '\0'));
  for (int tab = 0; tab < 3; ++tab) {
    for (int page = 0; page < page_count(tab); ++page) {
      open(tab, page);
      for (const auto& s : states) {
        const std::string name = "page_" + std::to_string(tab) + "_" + std::to_string(page) + "_" + s.name;
        SCOPED_TRACE(name);
        runzt = s.state;
        runzt0 = s.control;
        set_path_slot("/media/u/备份/词库.txt");
        page_counters = Counters{1200, 345, 200, 100, 40, 5};
        show00();
        const PageView view = page_view(*current_page(), current_inputs());
        EXPECT_EQ(label_text(labelxbt), view.title);
        for (int line = 0; line < kMessageLines; ++line) {
          const bool bar = view.reset_progress && (line == kBarBackgroundLabel || line == kBarLabel);
          EXPECT_EQ(visible(labelsm[line]), view.lines[line].has_value() || bar) << "line " << line;
          if (view.lines[line] && !bar) {
            EXPECT_EQ(label_text(labelsm[line]), *view.lines[line]) << line;
          }
        }
        if (view.ok_label) {
          EXPECT_EQ(ok_label(), *view.ok_label);
        }
        EXPECT_EQ(visible(check1), view.check_box);
        EXPECT_EQ(visible(button01), view.choose_file);
        EXPECT_EQ(visible(button04), view.empty_library);
        EXPECT_EQ(visible(entry0), view.phrase_entry);
        EXPECT_EQ(visible(entry1), view.code_entry);
        EXPECT_EQ(visible(scrolled), view.text_view.has_value());
        if (view.text_view) {
          pump();
          GtkAllocation area;
          gtk_widget_get_allocation(scrolled, &area);
          EXPECT_EQ(area.width, view.text_view->width);
          EXPECT_EQ(area.height, view.text_view->height);  // never over the lines below
        }
        screenshot(name);
      }
    }
  }
}

// ---- A task on the worker --------------------------------------------------------

TEST_F(MainWindowX11, ATaskRunsWhileTheWindowKeepsServing) {
  std::atomic<int> steps{0};
  set_page_task(PageId::WubiBatchAdd, false, [&steps](const TaskParams&, TaskContext& context) {
    context.show_bar();
    TaskResult result;
    while (!context.stop_requested()) {
      const int done = ++steps;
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
  const int before = steps;
  EXPECT_TRUE(pump_until([&steps, before] { return steps > before + 5; }));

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

TEST_F(MainWindowX11, ExitDuringATaskStopsItFirst) {
  ASSERT_TRUE(allocate_work_buffer());
  std::atomic<bool> ended{false};
  set_page_task(PageId::WubiBatchAdd, false, [&ended](const TaskParams&, TaskContext& context) {
    while (!context.stop_requested()) std::this_thread::sleep_for(2ms);
    std::this_thread::sleep_for(30ms);  // the last item, still in the work buffer
    ended = !lpstr0.empty();
    return TaskResult{};
  });
  const std::string file = home() + "/词库.txt";
  write(file, "词组");
  set_path_slot(file);
  gtk_button_clicked(GTK_BUTTON(button20[kOkButton]));
  ASSERT_TRUE(worker_alive());
  g_timeout_add(300, [](gpointer) -> gboolean {
    gtk_button_clicked(GTK_BUTTON(button20[kExitButton]));
    return G_SOURCE_REMOVE;
  }, nullptr);
  const guint watchdog = g_timeout_add(20000, [](gpointer) -> gboolean {
    ADD_FAILURE() << "Exit did not end the main loop";
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }, nullptr);
  gtk_main();
  g_source_remove(watchdog);
  EXPECT_TRUE(ended);  // the task finished before the buffer went
  EXPECT_FALSE(worker_alive());
  EXPECT_TRUE(lpstr0.empty());
}

TEST_F(MainWindowX11, TheArticlePageImportsTheChosenDocumentsFolder) {
  set_page_task(PageId::ArticleLibrary, false, pladdcz);
  addwzbz = 0;
  const std::string file = home() + "/稿件/红叶.txt";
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
    ran = true;
    return TaskResult{};
  });
  const std::string file = user_file("导入词库.txt");
  write(file, "词组");
  gtk_button_clicked(GTK_BUTTON(button01));
  GtkWidget* dialog = nullptr;
  ASSERT_TRUE(pump_until([&dialog] { return (dialog = find_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG)) != nullptr; }));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "选择文件");
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)), GTK_FILE_CHOOSER_ACTION_OPEN);
  gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(dialog), file.c_str());
  ASSERT_TRUE(pump_until([dialog, &file] {
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    const bool chosen = name && file == name;
    g_free(name);
    return chosen;
  }));
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(pump_until([&ran] { return ran.load(); }));
  ASSERT_TRUE(pump_until([] { return runzt == 2; }));
  EXPECT_EQ(seen, file);
  EXPECT_EQ(find_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG), nullptr);
}

TEST_F(MainWindowX11, TheBackupPageAsksForAFolder) {
  open(2, 0);
  gtk_button_clicked(GTK_BUTTON(button01));
  GtkWidget* dialog = nullptr;
  ASSERT_TRUE(pump_until([&dialog] { return (dialog = find_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG)) != nullptr; }));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "选择文件目录");
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  set_path_slot("old");
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  pump();
  // Cancelled: the slot is empty and the page drawn again.
  EXPECT_EQ(path_slot(), "");
  EXPECT_EQ(label_text(labelsm[6]), "");
  EXPECT_EQ(runzt.load(), 0);
}

// ---- What OK saves, read back by the input-method process -----------------------


std::string shown() { return gb_to_utf8(lumo.page_texts); }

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

  ASSERT_TRUE(load_ime_data());
  type("dhhm");
  EXPECT_NE(shown().find("电话：13912345678"), std::string::npos) << shown();
  krset();
  EXPECT_EQ(type(";'dz9 "), address);
  krset();
  type("zzzz");
  EXPECT_NE(shown().find("鼎"), std::string::npos) << shown();
  EXPECT_NE(shown().find("爨"), std::string::npos) << shown();
}

}  // namespace
}  // namespace datamgr
