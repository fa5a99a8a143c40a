// GTK on an Xvfb of the test's own: one server and one GTK for the whole
// test program, started before its first test and ended after its last.
#pragma once

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "support/temp_home.h"
#include "support/xvfb.h"

// The first shown top-level window of this type, or nullptr.
inline GtkWidget* find_toplevel(GType type) {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* t = toplevels; t && !found; t = t->next) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(t->data, type) && gtk_widget_get_visible(GTK_WIDGET(t->data))) {
      found = GTK_WIDGET(t->data);
    }
  }
  g_list_free(toplevels);
  return found;
}

class GtkXvfbTest : public TempHome {
 protected:
  static void SetUpTestSuite() {
    keep_gtk_off_the_session();
    server_ = new Xvfb;
    if (!server_->start()) return;
    ::setenv("DISPLAY", server_->name().c_str(), 1);
    gtk_ready_ = gtk_init_check(nullptr, nullptr);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  // Whether the server runs and GTK opened its display.
  static bool gtk_ready() { return gtk_ready_; }
  // The server's display name (":N").
  static std::string display_name() { return server_ ? server_->name() : std::string(); }

 private:
  inline static Xvfb* server_ = nullptr;
  inline static bool gtk_ready_ = false;
};
