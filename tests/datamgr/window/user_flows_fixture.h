// The user-flow tests' main window: the program's own tasks registered as
// at its start, a backup folder in the test's home, the chooser driven as a
// user picks a file, and the input method's view of what a page saved.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/common.h"
#include "common/encoding.h"
#include "datamgr/backup/folder_backup.h"
#include "datamgr/revision/revision_page.h"
#include "datamgr/server/hot_words.h"
#include "datamgr/server/server_restore.h"
#include "datamgr/tasks/register_tasks.h"
#include "datamgr/tasks/wubi_batch.h"
#include "datamgr/window/main_window_fixture.h"
#include "datamgr/work_buffer.h"
#include "ime/engine/composition.h"
#include "support/ime_readback.h"

namespace datamgr {

namespace fs = std::filesystem;

inline std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

// The system's data dirs as this test program sees them: those of the
// machine without their applications, so that no program is known to show
// a web page (a browser of the machine would open the test's pages).
// GLib reads the data dirs once, before GTK starts.
inline fs::path share_mirror() { return fs::temp_directory_path() / ("datamgr-flows-share-" + std::to_string(::getpid())); }

inline void hide_the_machines_applications() {
  const fs::path mirror = share_mirror();
  fs::remove_all(mirror);
  fs::create_directories(mirror);
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/usr/share", error))
    if (entry.path().filename() != "applications")
      fs::create_directory_symlink(entry.path(), mirror / entry.path().filename(), error);
  ::setenv("XDG_DATA_DIRS", mirror.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (mirror / "home").c_str(), 1);
}

class UserFlows : public MainWindowX11 {
 protected:
  static void SetUpTestSuite() {
    hide_the_machines_applications();
    MainWindowX11::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    MainWindowX11::TearDownTestSuite();
    std::error_code error;
    fs::remove_all(share_mirror(), error);  // the links only, not what they point at
  }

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

}  // namespace datamgr
