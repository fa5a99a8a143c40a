// The OK/Exit handler shared by the dialogs (and the main window's OK and
// Exit buttons).
#pragma once

#include <gtk/gtk.h>

namespace datamgr {

// In a dialog mode (runzt0 = kDialogMarker) OK posts the dialog's answer
// and Exit posts "closed without a change"; either then ends the program.
// Elsewhere Exit ends the program, and OK runs the main window's page
// action.
void on_ok_exit_clicked(GtkWidget* button, gpointer data);

// Stops a running task and waits for it, frees the work buffer, releases
// the instance lock and leaves the GTK main loop.
void end_program();

}  // namespace datamgr
