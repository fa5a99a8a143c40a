/*
 * Builds a modal dialog with three entries and keeps each entry on the dialog itself as object
 * data under a string key. The response handler and server_settings_entries look them up there, so
 * no state outlives the dialog. Opening fills in the saved address and account. Any answer ends in
 * on_response, which saves on accept, then destroys the dialog and redraws the page.
 */
#include "datamgr/server/server_settings_dialog.h"

#include <string>

#include "datamgr/page_state.h"
#include "datamgr/page_tasks.h"
#include "datamgr/server/http_fetch.h"
#include "datamgr/server/server_settings.h"
#include "datamgr/widgets.h"

namespace datamgr {

namespace {

constexpr char kAddressKey[] = "server-address";
constexpr char kAccountKey[] = "server-account";
constexpr char kPasswordKey[] = "server-password";

// The dialog gets a plain pointer to the entry and takes no reference, so the pointer is good only
// while the entry lives in the grid.
GtkWidget* entry_row(GtkWidget* grid, int row, const char* label_text, const char* text, const char* key,
                     GtkWidget* dialog) {
  GtkWidget* label = gtk_label_new(label_text);
  gtk_widget_set_halign(label, GTK_ALIGN_END);
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), text);
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 32);
  // Enter in any row then gives the dialog's default response, which open_server_settings sets to
  // accept.
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  gtk_grid_attach(GTK_GRID(grid), label, 0, row, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), entry, 1, row, 1, 1);
  g_object_set_data(G_OBJECT(dialog), key, entry);
  return entry;
}

std::string entry_text(GtkWidget* entry) { return gtk_entry_get_text(GTK_ENTRY(entry)); }

// Cancel and closing the window arrive here too; they skip the saving but still need the cleanup
// below.
void on_response(GtkDialog* dialog, gint response, gpointer /*data*/) {
  if (response == GTK_RESPONSE_ACCEPT) {
    const ServerSettingsEntries entries = server_settings_entries(GTK_WIDGET(dialog));
    ServerAccount account;
    account.address = entry_text(entries.address);
    account.account = entry_text(entries.account);
    const std::string password = entry_text(entries.password);
    // An empty entry leaves the optional unset, which keeps the saved password; typing nothing
    // therefore cannot clear it.
    if (!password.empty()) account.password = password;
    set_path_slot(save_server_account(account));
  }
  // The entries die with the dialog, so their texts are copied out above before this.
  gtk_widget_destroy(GTK_WIDGET(dialog));
  // Comes after set_path_slot so that the redrawn page can show the outcome.
  show00();
}

}  // namespace

ServerSettingsEntries server_settings_entries(GtkWidget* dialog) {
  ServerSettingsEntries entries;
  entries.address = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(dialog), kAddressKey));
  entries.account = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(dialog), kAccountKey));
  entries.password = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(dialog), kPasswordKey));
  return entries;
}

// Returns at once without waiting for an answer; the "response" signal delivers that later.
GtkWidget* open_server_settings() {
  const ServerSettings saved = read_server_settings();
  GtkWidget* dialog = gtk_dialog_new_with_buttons(
      kServerSettingsButton, m_win0 ? GTK_WINDOW(m_win0) : nullptr,
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), "_取消", GTK_RESPONSE_CANCEL,
      "_确定", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 8);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
  gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
  entry_row(grid, 0, "服务器地址：", saved.address.c_str(), kAddressKey, dialog);
  entry_row(grid, 1, "帐号：", saved.account.c_str(), kAccountKey, dialog);
  GtkWidget* password = entry_row(grid, 2, "密码：", "", kPasswordKey, dialog);
  gtk_entry_set_visibility(GTK_ENTRY(password), FALSE);
  gtk_entry_set_input_purpose(GTK_ENTRY(password), GTK_INPUT_PURPOSE_PASSWORD);
  // The hint appears only when a password is saved, and tells the user that leaving the entry
  // empty keeps it.
  gtk_entry_set_placeholder_text(GTK_ENTRY(password), saved.password.empty() ? "" : "不修改请留空");
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), grid);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), nullptr);
  gtk_widget_show_all(dialog);
  return dialog;
}

}  // namespace datamgr
