// The worker thread of the main window's long tasks (batch phrase tools,
// article import, downloads, backup and restore). A task runs on its own
// thread with a copy of its parameters and never touches a widget: its
// progress and its end reach the GTK thread through the GLib main loop
// (idle callbacks), where the pages act on them.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "datamgr/page_table.h"
#include "datamgr/pending_copy.h"

namespace datamgr {

// The counters a task fills and the batch pages show.
struct Counters {
  int addcz0 = 0;  // items examined (phrases, documents, lines)
  int addczs = 0;  // items added, removed or imported
  int addcz2 = 0;  // added phrases of 2, 3, 4 and more than 4 characters
  int addcz3 = 0;
  int addcz4 = 0;
  int addcz5 = 0;
};

// A task's parameters, copied from the page when it starts, so the pages
// may change their state while it runs.
struct TaskParams {
  PageId page = PageId::WubiBatchAdd;
  int tab = 0;
  int page_index = 0;
  std::string path;         // the chosen file or folder
  std::string second_path;  // the revised text's path
  std::string text;         // the revision pages' left field (the old text, UTF-8)
  std::string second_text;  // their right field (the revision, UTF-8)
  bool skip_duplicate_codes = false;  // the check box ("czcmbz")
  bool server_mode = false;           // the restore page's server restore
  int control = 0;                    // runzt0 at the start (a pending restore)
};

// The task state a finished task leaves ("runzt" 2).
inline constexpr int kTaskFinished = 2;

// What a task hands back; the GTK thread applies it when the task ended.
struct TaskResult {
  int state_after = kTaskFinished;      // the task state afterwards
  std::optional<int> control_after;     // the task control afterwards; none: kept
  std::optional<std::string> message;   // into the path slot; none: kept
  std::string failure;                  // why the run did nothing ("" it worked)
  Counters counters;
  bool stopped = false;                 // set by the worker: a stop was asked for
  // What the page's " 保  存 " writes once the user confirms (run on the GTK
  // thread, after the task); empty when there is nothing to save.
  std::function<SaveOutcome()> save;
};

// The task's view of its run: the stop request and the progress bar.
class TaskContext {
 public:
  virtual ~TaskContext() = default;
  // Batch loops test this between items and end early.
  virtual bool stop_requested() const = 0;
  // The bar's background (25 blocks), drawn when a task starts.
  virtual void show_bar() = 0;
  // The bar's progress: `blocks` of 25 done.
  virtual void progress(int blocks) = 0;
};

// A run without a window: never asked to stop, draws nothing.
class QuietContext : public TaskContext {
 public:
  bool stop_requested() const override { return false; }
  void show_bar() override {}
  void progress(int) override {}
};

using TaskFn = std::function<TaskResult(const TaskParams&, TaskContext&)>;

// A progress update for the GTK thread: the background when `background`,
// and `blocks` done when not negative.
struct BarUpdate {
  bool background = false;
  int blocks = -1;
};

// At most one task at a time. Every member is called on the GTK thread, and
// the handlers run there too, from the default GLib main context.
class Worker {
 public:
  using EndHandler = std::function<void(const TaskParams&, TaskResult&)>;
  using BarHandler = std::function<void(const TaskParams&, const BarUpdate&)>;

  Worker(EndHandler on_end, BarHandler on_bar);
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  // Stops a running task and waits for it.
  ~Worker();

  // Starts the task on a thread of its own; false, starting nothing, while
  // another one is alive (until its end has been handled) or when no thread
  // can be had.
  bool start(TaskParams params, TaskFn task);
  bool alive() const { return run_ != nullptr; }
  // Whether the running task was asked to stop.
  bool stop_requested() const;
  // Asks the running task to stop; its end is still handled.
  void request_stop();
  // Asks the running task to stop and waits for its thread; its end is then
  // not handled (the window is going away).
  void stop_and_wait();

 private:
  struct Run;
  // A message of a worker thread to the GTK thread: its progress, or its end.
  struct Event {
    bool end = false;
    std::shared_ptr<Run> run;
  };
  static TaskResult run_task(Run& run);
  // The mailbox the worker threads post into; the GTK thread empties it
  // from an idle callback.
  static void post(bool end, std::shared_ptr<Run> run);
  static int drain(void* data);
  static void handle_end(Run& run);
  static void handle_bar(Run& run);
  static std::mutex mailbox_mutex_;
  static std::deque<Event> mailbox_;

  EndHandler on_end_;
  BarHandler on_bar_;
  std::shared_ptr<Run> run_;
  std::thread thread_;
};

}  // namespace datamgr
