#include "datamgr/entry.h"

#include <gtk/gtk.h>

#include <unistd.h>

#include <string>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "datamgr/articles/article_import.h"
#include "datamgr/backup/folder_backup.h"
#include "datamgr/colour_chooser.h"
#include "datamgr/command_line.h"
#include "datamgr/dialog_window.h"
#include "datamgr/install_check/check_window.h"
#include "datamgr/instance_channel.h"
#include "datamgr/instance_lock.h"
#include "datamgr/instances.h"
#include "datamgr/main_window.h"
#include "datamgr/message_box.h"
#include "datamgr/ok_exit.h"
#include "datamgr/page_tasks.h"
#include "datamgr/phrase_dialog.h"
#include "datamgr/revision/revision_page.h"
#include "datamgr/server/hot_words.h"
#include "datamgr/server/server_restore.h"
#include "datamgr/state.h"
#include "datamgr/system_detection.h"
#include "datamgr/tasks/register_tasks.h"
#include "datamgr/widgets.h"
#include "datamgr/work_buffer.h"

namespace datamgr {

namespace {

constexpr int kDefaultFontSize = 12;
constexpr std::size_t kSettingsRead = 200;
constexpr std::size_t kMinSettingsRead = 101;
constexpr std::size_t kPanelFontByte = 51;  // panel_font_px of the settings record
constexpr int kMinPanelFont = 8;
constexpr int kMaxPanelFont = 14;

void set_task_flags() {
  addwzbz = 0;
  xghjbz = 1;
}

void detect_system() {
  getmrzh();
  fontzize0 = kDefaultFontSize;
  getOSlx();
  runbz = getrunbz();
}

// The input-method process waits this long for a phrase dialog's answer
// (its mailbox: 100 looks 500 ms apart); an answer after it goes nowhere.
constexpr guint kAnswerWaitSeconds = 50;
constexpr guint kAskerCheckMillis = 500;

struct AskerWatch {
  pid_t asker = 0;
  gint64 started_us = 0;
};

// The phrase dialog ends with the process that asked for it (it is that
// process's child: a new parent means the asker is gone) or when the asker
// no longer waits for its answer.
gboolean check_asker(gpointer data) {
  const auto* watch = static_cast<const AskerWatch*>(data);
  const bool asker_gone = ::getppid() != watch->asker;
  const bool too_late = g_get_monotonic_time() - watch->started_us >= gint64{kAnswerWaitSeconds} * G_USEC_PER_SEC;
  if (!asker_gone && !too_late) return G_SOURCE_CONTINUE;
  log_error(asker_gone ? "qvsrfsjgl: the process that asked for the phrase dialog has ended; closing it"
                       : "qvsrfsjgl: nobody waits for the phrase dialog's answer any more; closing it");
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

// The dialog modes: the answer goes through the OK/Exit handler.
int run_dialog(int mode, const CommandLine& line, pid_t asker) {
  runzt0 = kDialogMarker;
  create_main_window(dialog_title(mode));
  switch (mode) {
    case kModeMessage:
      return xxtsmain(line.arg[0] ? line.arg : kDefaultMessage);
    case kModeColour:
      return ysmain();
    default: {
      static AskerWatch watch;
      watch.asker = asker;
      watch.started_us = g_get_monotonic_time();
      g_timeout_add(kAskerCheckMillis, check_asker, &watch);
      return adddelczmain(mode, dialog_phrase(line.arg));
    }
  }
}

// The main window, listening for later starts while it runs.
int run_main_window() {
  InstanceListener listener(kModeMain, {unfinished_work, [] { gtk_window_present(GTK_WINDOW(m_win0)); },
                                        end_program});
  return mainwindow();
}

}  // namespace

StartOutcome single_instance(int mode) {
  const bool locked = lock0(mode) == 0;
  // Ending the main window would throw away what it has not finished.
  if (mode == kModeMain && ask_running_instance(mode) == PeerAnswer::Raised) return StartOutcome::Raised;
  if (!locked) return getsjglPID(mode) == 0 ? StartOutcome::Locked : StartOutcome::Go;
  // Holding the lock, still end a process of this mode that runs without it
  // (one that replaced an older one).
  getsjglPID(mode);
  return StartOutcome::Go;
}

int settings_font_size() {
  unsigned char settings[kSettingsRead] = {};
  if (lmreadwj("lmszsj43.zvd", settings, sizeof settings, kDataOnly) < kMinSettingsRead) return kDefaultFontSize;
  const int size = settings[kPanelFontByte];
  return (size >= kMinPanelFont && size <= kMaxPanelFont) ? size : kDefaultFontSize;
}

int run(int argc, char** argv) {
  // Before anything that takes time: the asker may end meanwhile.
  const pid_t asker = ::getppid();
  runzt = kModeMain;
  CommandLine line = read_command_line(argc, argv);
  // The directories first: the instance lock lives in the user dir.
  getlmwbdir();
  if (mode_of_word(line.word) == kModeCheck) readruncs(line);
  const int mode = mode_of_word(line.word);
  runzt = mode;

  switch (single_instance(mode)) {
    case StartOutcome::Locked:
      return kExitLocked;
    case StartOutcome::Raised:
      quitlock();
      return kExitDone;
    case StartOutcome::Go:
      break;
  }
  set_task_flags();
  detect_system();
  fontzize0 = settings_font_size();
  if (mode == kModeArticleUpdate) {
    // The article-library update has no window: it runs without a display.
    getmemwjcd();
    const int result = wzyjkst();
    quitlock();
    return result;
  }

  // GTK takes its options (--display, --gtk-module, ...) from anywhere in
  // its arguments, and a phrase argument is text the user selected: the
  // toolkit gets the program's name alone (our own arguments are read).
  char program[] = "qvsrfsjgl";
  char* toolkit_args[] = {argc > 0 && argv[0] ? argv[0] : program, nullptr};
  int toolkit_argc = 1;
  char** toolkit_argv = toolkit_args;
  if (!gtk_init_check(&toolkit_argc, &toolkit_argv)) {
    log_error("qvsrfsjgl: no display");
    quitlock();
    return kExitDone;
  }
  runzt0 = 0;
  getmemwjcd();

  int result = kExitDone;
  switch (mode) {
    case kModeAddPhrase:
    case kModeDeletePhrase:
    case kModeMessage:
    case kModeColour:
      result = run_dialog(mode, line, asker);
      break;
    case kModeCheck:
      create_main_window("");
      result = check::ridover(line.arg);
      break;
    case kModeMain:
      register_tasks();
      register_folder_backup_tasks();
      register_hot_words_task();
      register_server_restore_task();
      register_revision_tasks();
      create_main_window(main_window_title().c_str());
      result = run_main_window();
      break;
  }
  quitlock();
  return result;
}

}  // namespace datamgr
