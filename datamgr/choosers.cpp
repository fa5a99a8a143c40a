#include "datamgr/choosers.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "common/dirs.h"
#include "datamgr/main_window.h"
#include "datamgr/page_state.h"
#include "datamgr/page_tasks.h"
#include "datamgr/widgets.h"

namespace datamgr {

namespace {

// Room kept between a chooser and the edges of the work area.
constexpr int kScreenMargin = 16;

// The folder the user last chose a file in; the file chooser opens there.
std::string last_folder;

bool folder_page() { return anl01 == 2 && (anl02 == 0 || anl02 == 1); }

bool is_folder(const std::string& path) {
  struct stat facts {};
  return !path.empty() && ::stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

// The chooser's own size (the toolkit's, from the font, or the one it kept
// from its last use) may be larger than a small screen: centred on the main
// window, it then reaches past the screen's edges and its buttons are out of
// reach. Its largest size is the work area of the monitor that shows the
// main window, less a margin; the toolkit keeps every size it asks for
// within that.
void fit_in_work_area(GtkWidget* dialog) {
  GdkDisplay* display = gtk_widget_get_display(dialog);
  GdkWindow* parent = m_win0 ? gtk_widget_get_window(m_win0) : nullptr;
  GdkMonitor* monitor = parent ? gdk_display_get_monitor_at_window(display, parent) : nullptr;
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  GdkGeometry limits{};
  limits.max_width = std::max(area.width - 2 * kScreenMargin, 1);
  limits.max_height = std::max(area.height - 2 * kScreenMargin, 1);
  gtk_window_set_geometry_hints(GTK_WINDOW(dialog), nullptr, &limits, GDK_HINT_MAX_SIZE);
}

GtkWidget* chooser(const char* title, GtkFileChooserAction action) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(title, GTK_WINDOW(m_win0), action, "_取消", GTK_RESPONSE_CANCEL,
                                                  "_确定", GTK_RESPONSE_ACCEPT, nullptr);
  g_signal_connect(dialog, "response", G_CALLBACK(on_file_response), nullptr);
  fit_in_work_area(dialog);
  return dialog;
}

void add_filter(GtkWidget* dialog, const char* name, const char* pattern) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, name);
  gtk_file_filter_add_pattern(filter, pattern);
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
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
  add_filter(dialog, "文本文件", "*.*");
  // Files without a '.' (the article import takes them too).
  add_filter(dialog, kAllFilesFilter, "*");
  // The user's own files, not the program's log and lock folder.
  const std::string folder = is_folder(last_folder) ? last_folder : home_dir();
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder.c_str());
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
    if (!chosen.empty() && gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)) == GTK_FILE_CHOOSER_ACTION_OPEN) {
      gchar* folder = g_path_get_dirname(chosen.c_str());
      last_folder = folder;
      g_free(folder);
    }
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
