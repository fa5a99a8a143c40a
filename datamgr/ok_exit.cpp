#include "datamgr/ok_exit.h"

#include "datamgr/instance_lock.h"
#include "datamgr/main_window.h"
#include "datamgr/page_actions.h"
#include "datamgr/page_tasks.h"
#include "datamgr/phrase_dialog.h"
#include "datamgr/state.h"
#include "datamgr/widgets.h"

namespace datamgr {

void end_program() {
  // A running task ends before the program: its data stays whole.
  stop_worker_and_wait();
  quitlock();
  if (gtk_main_level() > 0) gtk_main_quit();
}

void on_ok_exit_clicked(GtkWidget* button, gpointer /*data*/) {
  const bool exit = button == button20[kExitButton];
  if (runzt0 == kDialogMarker) {
    clickedadd(exit ? 0 : 1);
    end_program();
    return;
  }
  if (exit) {
    end_program();
    return;
  }
  // The main window's OK runs the page's action (the message box has none).
  if (runzt0 != kMessageBoxMarker && button == button20[kOkButton]) run_page_ok(read_page_form());
}

}  // namespace datamgr
