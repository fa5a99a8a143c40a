// The file and folder choosers of the main window's pages. A chosen path
// goes into the path slot (the second one for a revised text) and, on the
// pages with a task, may start it at once.
#pragma once

#include <gtk/gtk.h>

namespace datamgr {

// What the slot says when the chosen path is longer than the slot holds.
inline constexpr char kPathTooLong[] = "所选文件的路径太长，请重新选择！";

// The file chooser's second filter, which shows every file.
inline constexpr char kAllFilesFilter[] = "所有文件";

// Opens, from the GLib idle loop, the folder chooser on the backup and
// restore pages and the file chooser everywhere else.
void selectionfile();
// "选择文件": a file to open, starting in the folder of the last file chosen,
// else in the home directory; kept inside the screen's work area.
GtkWidget* create_file_chooser();
// "选择文件目录": a folder, starting in the home directory; kept inside the
// screen's work area.
GtkWidget* create_fileer_chooser();
// Takes the chosen path (or none) and redraws the page.
void on_file_response(GtkDialog* dialog, gint response, gpointer data);

}  // namespace datamgr
