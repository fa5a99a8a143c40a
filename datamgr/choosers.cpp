#include "datamgr/choosers.h"

#include <string>

#include "common/dirs.h"
#include "datamgr/main_window.h"
#include "datamgr/page_state.h"
#include "datamgr/page_tasks.h"
#include "datamgr/widgets.h"

namespace datamgr {

namespace {

bool folder_page() { return anl01 == 2 && (anl02 == 0 || anl02 == 1); }

GtkWidget* chooser(const char* title, GtkFileChooserAction action) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(title, GTK_WINDOW(m_win0), action, "_取消", GTK_RESPONSE_CANCEL,
                                                  "_确定", GTK_RESPONSE_ACCEPT, nullptr);
  g_signal_connect(dialog, "response", G_CALLBACK(on_file_response), nullptr);
  return dialog;
}

gboolean open_chooser(gpointer /*data*/) {
  GtkWidget* dialog = folder_page() ? create_fileer_chooser() : create_file_chooser();
  gtk_widget_show(dialog);
  return G_SOURCE_REMOVE;
}

}  // namespace

void selectionfile() { g_idle_add(open_chooser, nullptr); }

GtkWidget* create_file_chooser() {
  GtkWidget* dialog = chooser("选择文件", GTK_FILE_CHOOSER_ACTION_OPEN);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, "文本文件");
  gtk_file_filter_add_pattern(filter, "*.*");
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), (lmyhpath + "/").c_str());
  return dialog;
}

GtkWidget* create_fileer_chooser() {
  GtkWidget* dialog = chooser("选择文件目录", GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), home_dir().c_str());
  return dialog;
}

void on_file_response(GtkDialog* dialog, gint response, gpointer /*data*/) {
  std::string chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    if (name) chosen = name;
    g_free(name);
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
  const bool second = xghjwj == 2;
  if (second) {
    set_second_path_slot("");
  } else {
    set_path_slot("");
  }
  if (!chosen.empty()) {
    if (!fits_path_slot(chosen, second)) {
      // A cut path would name another file or folder.
      set_path_slot(kPathTooLong);
    } else if (second) {
      set_second_path_slot(chosen);
    } else {
      set_path_slot(chosen);
      if (anl01 != 4) file_ok_sel(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check1)));
    }
  }
  // Also after a start, so the page shows its task running.
  show00();
}

}  // namespace datamgr
