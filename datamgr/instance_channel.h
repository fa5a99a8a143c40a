// A later start of the main window asks the running one before it takes its
// place. The running window may hold work the user has not seen through (a
// task that runs, a result that waits for " 保  存 "): then it raises itself
// and stays, and the later start exits. Without such work it ends, and the
// later start opens its fresh window as before.
//
// The running window listens on a socket of its mode in the user dir
// (created 0700, so only this user's own processes reach it); both sides
// check that the other one runs as the same user.
#pragma once

#include <glib.h>

#include <functional>
#include <string>
#include <sys/types.h>

namespace datamgr {

// The socket of mode n: "qvsrfproc<n>.sock" in the user dir.
std::string channel_path(int mode);

enum class PeerAnswer {
  None,    // nobody listens, or no usable answer came: no window to keep
  Raised,  // the running window has unfinished work; it was raised and stays
  Ending,  // the running window had nothing to keep and ends
};

// Asks the running window of the mode, if one listens.
PeerAnswer ask_running_instance(int mode);

// What the running window does when a later start asks.
struct ListenerActions {
  std::function<bool()> unfinished_work;  // a task runs or a result waits
  std::function<void()> raise;            // show the window on top
  std::function<void()> end;              // end the program
};

// Listens from the default GLib main context while it lives; the socket goes
// when it ends.
class InstanceListener {
 public:
  InstanceListener(int mode, ListenerActions actions);
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;

  bool listening() const { return fd_ >= 0; }

 private:
  static gboolean on_ready(gint fd, GIOCondition condition, gpointer self);
  void serve(int connection);

  ListenerActions actions_;
  std::string path_;
  int fd_ = -1;
  guint source_ = 0;
  dev_t device_ = 0;  // the socket file made, to remove only that one
  ino_t inode_ = 0;
};

}  // namespace datamgr
