#include "datamgr/ok_exit.h"

#include "datamgr/instance_lock.h"
#include "datamgr/phrase_dialog.h"
#include "datamgr/state.h"
#include "datamgr/widgets.h"
#include "datamgr/work_buffer.h"

namespace datamgr {

void end_program() {
  free_work_buffer();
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
  // Outside the dialogs only Exit acts: this program has no pages whose
  // action OK would run.
  if (exit) end_program();
}

}  // namespace datamgr
