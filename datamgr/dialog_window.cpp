/*
 * Builds one dialog out of the window m_win0. create_main_window makes the window, dialog_window
 * sizes and fills it, and bind_key and close_acts_as tie its buttons to keys and to the close
 * request. The window has to exist before the other three are used, since they work on m_win0
 * directly.
 */
#include "datamgr/dialog_window.h"

#include "datamgr/widgets.h"

namespace datamgr {

namespace {

// Belongs to the current window; null until the first bind_key with a button.
GtkAccelGroup* accelerators = nullptr;

void on_destroy(GtkWidget* /*window*/, gpointer /*data*/) {
  // The window can be destroyed before any main loop runs, and gtk_main_quit needs a running one.
  if (gtk_main_level() > 0) gtk_main_quit();
}

gboolean on_delete(GtkWidget* /*window*/, GdkEvent* /*event*/, gpointer button) {
  gtk_button_clicked(GTK_BUTTON(button));
  // TRUE also keeps GTK from destroying the window itself.
  return TRUE;  // the button's handler decides what becomes of the window
}

}  // namespace

void create_main_window(const char* title) {
  m_win0 = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_signal_connect(m_win0, "destroy", G_CALLBACK(on_destroy), nullptr);
  gtk_window_set_title(GTK_WINDOW(m_win0), title);
  set_window_icon(m_win0);
  // A group from an earlier window must not be reused, so the next bind_key makes a new one.
  accelerators = nullptr;
}

GtkWidget* dialog_window(int w, int h, const char* background) {
  gtk_widget_set_size_request(m_win0, w, h);
  gtk_window_set_position(GTK_WINDOW(m_win0), GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(GTK_WINDOW(m_win0), FALSE);
  gtk_window_set_deletable(GTK_WINDOW(m_win0), FALSE);
  gtk_widget_set_app_paintable(m_win0, TRUE);
  fixed1 = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(m_win0), fixed1);
  put_picture(fixed1, background, 0, 0, w, h);
  return fixed1;
}

void bind_key(GtkWidget* button, guint key) {
  if (!button) return;
  if (!accelerators) {
    accelerators = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(m_win0), accelerators);
    g_object_unref(accelerators);  // the window keeps it
  }
  gtk_widget_add_accelerator(button, "clicked", accelerators, key, static_cast<GdkModifierType>(0),
                             GTK_ACCEL_VISIBLE);
}

void close_acts_as(GtkWidget* button) {
  if (button) g_signal_connect(m_win0, "delete-event", G_CALLBACK(on_delete), button);
}

}  // namespace datamgr
