// The installation-check window ("qvjc"): one page that tells whether the
// input method is installed and working, four buttons that repair what it
// shows, a link to the maker's site and an exit button.
#pragma once

#include <gtk/gtk.h>

#include "datamgr/install_check/check_view.h"

namespace datamgr::check {

// Builds the window on the program's window m_win0 (already created), runs
// the GTK main loop until the exit button ends it, and returns 0. Without
// memory for the work area: no window, 0.
int ridover(const char* version);

// Works out every line again and shows it (`show01`).
void show01();

// What the window shows now (for the tests): its facts, the value label of
// a row and an action button.
const CheckFacts& current_facts();
GtkWidget* value_label(int row);
GtkWidget* action_button(int action);

// Handlers of the four action buttons, and of the link and exit buttons.
void stcallback1(GtkWidget* button, gpointer data);
void stcallback3(GtkWidget* button, gpointer data);

}  // namespace datamgr::check
