// The data manager's main window as a user meets it, with the program's own
// tasks on the real generated data: backups, the restore to defaults and
// restores chosen in the real choosers, batch runs left for another tab,
// and what the input-method process then loads and types. Screenshots go
// to <build>/tests/screenshots/datamgr_flow_*.png.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/common.h"
#include "common/encoding.h"
#include "datamgr/backup/folder_backup.h"
#include "datamgr/revision/revision_page.h"
#include "datamgr/server/hot_words.h"
#include "datamgr/server/server_restore.h"
#include "datamgr/server/server_settings.h"
#include "datamgr/tasks/register_tasks.h"
#include "datamgr/tasks/wubi_batch.h"
#include "datamgr/window/main_window_fixture.h"
#include "datamgr/work_buffer.h"
#include "ime/engine/composition.h"
#include "support/ime_readback.h"

namespace datamgr {
namespace {

namespace fs = std::filesystem;

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

class UserFlows : public MainWindowX11 {
 protected:
  void SetUp() override {
    MainWindowX11::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // As the program starts its main window.
    getmemwjcd();
    register_tasks();
    register_folder_backup_tasks();
    register_hot_words_task();
    register_server_restore_task();
    register_revision_tasks();
    folder_ = home() + "/U盘/备份";
    fs::create_directories(folder_);
    ASSERT_TRUE(LoadwbCZFile(shipped_));
  }

  // Picks `path` in the chooser that "选择文件" opens (a folder on the
  // backup and restore pages, a file elsewhere) and accepts it.
  static void choose(const std::string& path) {
    gtk_button_clicked(GTK_BUTTON(button01));
    GtkWidget* dialog = nullptr;
    ASSERT_TRUE(pump_until([&dialog] { return (dialog = find_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG)) != nullptr; }));
    gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(dialog), path.c_str());
    ASSERT_TRUE(pump_until([dialog, &path] {
      gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
      const bool chosen = name && path == name;
      g_free(name);
      return chosen;
    }));
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    pump();
  }

  // Waits until the task that the page started has ended.
  static bool task_ended() {
    return pump_until([] { return !worker_alive() && runzt != 1; });
  }

  // The Wubi code of a GB phrase.
  std::string code_of(const std::string& phrase) const { return wubi_phrase_code(shipped_.code_table, phrase); }

  // Whether the input method, having loaded the data as at its start,
  // offers the phrase for its code.
  bool offered(const std::string& phrase) {
    krset();
    type(code_of(phrase));
    const bool found = gb_to_utf8(lumo.page_texts).find(gb_to_utf8(phrase)) != std::string::npos;
    type("\x1b");
    return found;
  }

  std::string in_folder(const std::string& name) const { return folder_ + "/" + name; }

  WubiWork shipped_;
  std::string folder_;
};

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

}  // namespace
}  // namespace datamgr
