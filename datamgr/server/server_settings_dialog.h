// The "服务器设置" dialog of the restore and hot-word pages: the server
// address, the account name and the password, saved into "server.conf".
// The password entry never shows what it holds and starts empty (left
// empty, the saved password stays).
#pragma once

#include <gtk/gtk.h>

namespace datamgr {

// Opens the dialog over the main window and returns it; its answer puts
// the outcome into the path slot and redraws the page.
GtkWidget* open_server_settings();

// The dialog's entries, for the window's tests.
struct ServerSettingsEntries {
  GtkWidget* address = nullptr;
  GtkWidget* account = nullptr;
  GtkWidget* password = nullptr;
};
ServerSettingsEntries server_settings_entries(GtkWidget* dialog);

}  // namespace datamgr
