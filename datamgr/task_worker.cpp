#include "datamgr/task_worker.h"

#include <glib.h>

#include <atomic>
#include <exception>
#include <system_error>

#include "common/debuglog.h"

namespace datamgr {

// One run of a task. The worker thread owns `result` until it posts the
// end; `owner` is read and written on the GTK thread only.
struct Worker::Run : TaskContext, std::enable_shared_from_this<Run> {
  TaskParams params;
  TaskFn task;
  std::atomic<bool> stop{false};
  std::atomic<bool> background{false};
  std::atomic<int> blocks{-1};
  // An update is waiting in the main loop: further ones only change the
  // values it will read, so a fast task cannot flood the loop.
  std::atomic<bool> bar_posted{false};
  TaskResult result;
  Worker* owner = nullptr;

  bool stop_requested() const override { return stop.load(); }
  void show_bar() override {
    background = true;
    post_bar();
  }
  void progress(int done) override {
    blocks = done < 0 ? 0 : done;
    post_bar();
  }
  void post_bar() {
    if (!bar_posted.exchange(true)) Worker::post(false, shared_from_this());
  }
};

std::mutex Worker::mailbox_mutex_;
std::deque<Worker::Event> Worker::mailbox_;

void Worker::post(bool end, std::shared_ptr<Run> run) {
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(mailbox_mutex_);
    mailbox_.push_back(Event{end, std::move(run)});
    first = mailbox_.size() == 1;
  }
  // One idle callback empties the whole mailbox.
  if (first) g_idle_add(&Worker::drain, nullptr);
}

int Worker::drain(void* /*data*/) {
  for (;;) {
    Event event;
    {
      std::lock_guard<std::mutex> lock(mailbox_mutex_);
      if (mailbox_.empty()) return G_SOURCE_REMOVE;
      event = std::move(mailbox_.front());
      mailbox_.pop_front();
    }
    if (event.end) {
      handle_end(*event.run);
    } else {
      handle_bar(*event.run);
    }
  }
}

TaskResult Worker::run_task(Run& run) {
  try {
    return run.task(run.params, run);
  } catch (const std::exception& e) {
    log_error(std::string("data manager task failed: ") + e.what());
  } catch (...) {
    log_error("data manager task failed");
  }
  return TaskResult{};
}

Worker::Worker(EndHandler on_end, BarHandler on_bar) : on_end_(std::move(on_end)), on_bar_(std::move(on_bar)) {}

Worker::~Worker() { stop_and_wait(); }

bool Worker::start(TaskParams params, TaskFn task) {
  if (alive() || !task) return false;
  auto run = std::make_shared<Run>();
  run->params = std::move(params);
  run->task = std::move(task);
  run->owner = this;
  try {
    thread_ = std::thread([run] {
      TaskResult result = Worker::run_task(*run);
      result.stopped = run->stop.load();
      run->result = std::move(result);
      Worker::post(true, run);
    });
  } catch (const std::system_error& e) {
    log_error(std::string("data manager: no worker thread: ") + e.what());
    return false;
  }
  run_ = std::move(run);
  return true;
}

bool Worker::stop_requested() const { return run_ && run_->stop_requested(); }

void Worker::request_stop() {
  if (run_) run_->stop = true;
}

void Worker::stop_and_wait() {
  if (!run_) return;
  run_->stop = true;
  if (thread_.joinable()) thread_.join();
  run_->owner = nullptr;
  run_.reset();
}

void Worker::handle_end(Run& run) {
  Worker* worker = run.owner;
  if (!worker || worker->run_.get() != &run) return;  // abandoned
  // The thread has posted its last word and is ending.
  if (worker->thread_.joinable()) worker->thread_.join();
  run.owner = nullptr;
  const std::shared_ptr<Run> keep = std::move(worker->run_);
  if (worker->on_end_) worker->on_end_(run.params, run.result);
}

void Worker::handle_bar(Run& run) {
  run.bar_posted = false;
  BarUpdate update;
  update.background = run.background.exchange(false);
  update.blocks = run.blocks.exchange(-1);
  Worker* worker = run.owner;
  if (worker && worker->run_.get() == &run && worker->on_bar_) worker->on_bar_(run.params, update);
}

}  // namespace datamgr
