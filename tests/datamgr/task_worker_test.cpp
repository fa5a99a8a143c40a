// The worker thread's cycle with fake tasks, on a plain GLib main loop: a
// task starts with its own copy of the parameters, one task at a time, its
// progress and its end arrive on the main thread, a stop request ends it
// early, and stopping for good waits for it and drops its end.
#include "datamgr/task_worker.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace datamgr {
namespace {

using namespace std::chrono_literals;

// Runs the default main context until `done` or 10 s.
bool pump_until(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Runs the main context for a while (for things that must not happen).
void pump_for(std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < deadline) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(1ms);
  }
}

class WorkerCycle : public ::testing::Test {
 protected:
  WorkerCycle()
      : worker_(
            [this](const TaskParams& params, TaskResult& result) {
              ends_.push_back({params, result});
              end_threads_.push_back(std::this_thread::get_id());
            },
            [this](const TaskParams&, const BarUpdate& update) {
              bars_.push_back(update);
              bar_threads_.push_back(std::this_thread::get_id());
            }) {}

  struct End {
    TaskParams params;
    TaskResult result;
  };
  Worker worker_;
  std::vector<End> ends_;
  std::vector<BarUpdate> bars_;
  std::vector<std::thread::id> end_threads_;
  std::vector<std::thread::id> bar_threads_;
  std::atomic<bool> gate_{false};
};

TEST_F(WorkerCycle, TheEndArrivesOnTheMainThreadWithTheResult) {
  TaskParams params;
  params.page = PageId::WubiBatchDelete;
  params.path = "/tmp/删除.txt";
  std::thread::id task_thread;
  ASSERT_TRUE(worker_.start(params, [&task_thread](const TaskParams& p, TaskContext&) {
    task_thread = std::this_thread::get_id();
    TaskResult result;
    result.counters.addcz0 = 7;
    result.counters.addczs = 3;
    result.message = "done " + p.path;
    return result;
  }));
  EXPECT_TRUE(worker_.alive());
  ASSERT_TRUE(pump_until([this] { return !ends_.empty(); }));
  EXPECT_FALSE(worker_.alive());
  EXPECT_NE(task_thread, std::this_thread::get_id());
  EXPECT_EQ(end_threads_[0], std::this_thread::get_id());
  EXPECT_EQ(ends_[0].params.page, PageId::WubiBatchDelete);
  EXPECT_EQ(ends_[0].result.counters.addcz0, 7);
  EXPECT_EQ(ends_[0].result.counters.addczs, 3);
  EXPECT_EQ(ends_[0].result.message, "done /tmp/删除.txt");
  EXPECT_FALSE(ends_[0].result.stopped);
  EXPECT_EQ(ends_[0].result.state_after, kTaskFinished);
}

TEST_F(WorkerCycle, OneTaskAtATimeUntilItsEndWasHandled) {
  ASSERT_TRUE(worker_.start({}, [this](const TaskParams&, TaskContext&) {
    while (!gate_) std::this_thread::sleep_for(1ms);
    return TaskResult{};
  }));
  int second_runs = 0;
  const TaskFn second = [&second_runs](const TaskParams&, TaskContext&) {
    ++second_runs;
    return TaskResult{};
  };
  EXPECT_FALSE(worker_.start({}, second));
  gate_ = true;
  // Until the main loop has handled the end, the worker counts as alive.
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(worker_.alive());
  EXPECT_FALSE(worker_.start({}, second));
  ASSERT_TRUE(pump_until([this] { return !ends_.empty(); }));
  EXPECT_TRUE(worker_.start({}, second));
  ASSERT_TRUE(pump_until([this] { return ends_.size() == 2; }));
  EXPECT_EQ(second_runs, 1);
}

TEST_F(WorkerCycle, AStopRequestEndsTheLoopEarly) {
  std::atomic<int> items{0};
  ASSERT_TRUE(worker_.start({}, [&items](const TaskParams&, TaskContext& context) {
    TaskResult result;
    while (!context.stop_requested() && items < 1000000) {
      ++items;
      std::this_thread::sleep_for(100us);
    }
    result.counters.addcz0 = items;
    return result;
  }));
  ASSERT_TRUE(pump_until([&items] { return items > 5; }));
  worker_.request_stop();
  ASSERT_TRUE(pump_until([this] { return !ends_.empty(); }));
  EXPECT_TRUE(ends_[0].result.stopped);
  EXPECT_LT(ends_[0].result.counters.addcz0, 1000000);
}

TEST_F(WorkerCycle, ProgressArrivesOnTheMainThreadWithoutFlooding) {
  ASSERT_TRUE(worker_.start({}, [this](const TaskParams&, TaskContext& context) {
    context.show_bar();
    for (int i = 1; i <= 25; ++i) context.progress(i);
    while (!gate_) std::this_thread::sleep_for(1ms);
    return TaskResult{};
  }));
  ASSERT_TRUE(pump_until([this] { return !bars_.empty() && bars_.back().blocks == 25; }));
  // Updates that came faster than the main loop were merged into one.
  EXPECT_LT(bars_.size(), 26u);
  int backgrounds = 0;
  for (const BarUpdate& bar : bars_) backgrounds += bar.background ? 1 : 0;
  EXPECT_EQ(backgrounds, 1);
  for (const std::thread::id& id : bar_threads_) EXPECT_EQ(id, std::this_thread::get_id());
  gate_ = true;
  ASSERT_TRUE(pump_until([this] { return !ends_.empty(); }));
}

TEST_F(WorkerCycle, StoppingForGoodWaitsAndDropsTheEnd) {
  std::atomic<bool> finished{false};
  ASSERT_TRUE(worker_.start({}, [&finished](const TaskParams&, TaskContext& context) {
    context.progress(3);
    while (!context.stop_requested()) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);  // a last item
    finished = true;
    return TaskResult{};
  }));
  worker_.stop_and_wait();
  EXPECT_TRUE(finished);  // the thread was waited for
  EXPECT_FALSE(worker_.alive());
  pump_for(50ms);
  EXPECT_TRUE(ends_.empty());
  EXPECT_TRUE(bars_.empty());
}

TEST_F(WorkerCycle, AFailingTaskStillEnds) {
  ASSERT_TRUE(worker_.start({}, [](const TaskParams&, TaskContext&) -> TaskResult {
    throw std::runtime_error("broken input");
  }));
  ASSERT_TRUE(pump_until([this] { return !ends_.empty(); }));
  EXPECT_EQ(ends_[0].result.state_after, kTaskFinished);
  EXPECT_FALSE(worker_.alive());
  EXPECT_FALSE(worker_.start({}, TaskFn()));  // no task, nothing started
}

}  // namespace
}  // namespace datamgr
