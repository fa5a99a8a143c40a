// The pages' OK and chooser flow around the worker, without a window: fake
// tasks stand in for the batch tools, downloads and restores, the redraws
// and progress drawings are recorded, and the GLib main loop delivers the
// worker's messages as it does in the program.
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "datamgr/page_actions.h"
#include "datamgr/page_state.h"
#include "datamgr/page_tasks.h"
#include "datamgr/page_views.h"
#include "datamgr/state.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

using namespace std::chrono_literals;

struct Drawing {
  int label;
  int blocks;
  std::string colour;
};

class PageFlow : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    set_page_hooks([this] { ++redraws_; },
                   [this](int label, int blocks, const char* colour) { drawings_.push_back({label, blocks, colour}); });
    select_tab(0);
    file_ = home() + "/词库.txt";
    write(file_, std::string(100, 'x'));
  }
  void TearDown() override {
    gate_ = true;
    stop_worker_and_wait();
    for (PageId page : {PageId::WubiBatchAdd, PageId::WubiBatchDelete, PageId::ArticleLibrary,
                        PageId::ProfessionalPhrases, PageId::HotWords, PageId::Backup, PageId::Restore}) {
      set_page_task(page, false, nullptr);
      set_page_task(page, true, nullptr);
    }
    set_page_hooks(nullptr, nullptr);
    select_tab(0);
    TempHome::TearDown();
  }

  static bool pump_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  static void open(int tab, int page) {
    select_tab(tab);
    select_page(page);
  }
  static PageView view() { return page_view(*current_page(), current_inputs()); }

  // A batch task that waits for the gate, reports progress and counts.
  TaskFn gated_task(Counters counters, std::function<SaveOutcome()> save = nullptr) {
    return [this, counters, save](const TaskParams& params, TaskContext& context) {
      seen_ = params;
      ++runs_;
      context.show_bar();
      context.progress(7);
      while (!gate_ && !context.stop_requested()) std::this_thread::sleep_for(1ms);
      TaskResult result;
      result.counters = counters;
      result.save = save;
      return result;
    };
  }

  std::string file_;
  int redraws_ = 0;
  std::vector<Drawing> drawings_;
  std::atomic<bool> gate_{false};
  std::atomic<int> runs_{0};
  TaskParams seen_;
};

TEST_F(PageFlow, APageWithoutItsTaskSaysSo) {
  set_path_slot(file_);
  run_page_ok({});
  EXPECT_EQ(path_slot(), kNotAvailable);
  EXPECT_EQ(runzt.load(), 0);
  EXPECT_EQ(redraws_, 1);
  EXPECT_FALSE(worker_alive());
}

TEST_F(PageFlow, BatchAddRunsStopsAndSavesNothing) {
  int saves = 0;
  set_page_task(PageId::WubiBatchAdd, false, gated_task({10, 4, 4, 0, 0, 0}, [&saves] { ++saves; return SaveOutcome::Saved; }));
  set_path_slot(file_);
  run_page_ok({"", "", "", true});
  EXPECT_EQ(runzt.load(), 1);
  EXPECT_EQ(task_view(runzt, runzt0), TaskView::Running);
  EXPECT_EQ(view().ok_label, kOkStop);
  ASSERT_TRUE(pump_until([this] { return drawings_.size() >= 2; }));
  EXPECT_EQ(drawings_[0].label, kBarBackgroundLabel);
  EXPECT_EQ(drawings_[0].blocks, kBarBlocks);
  EXPECT_EQ(drawings_[0].colour, "white");
  EXPECT_EQ(drawings_[1].label, kBarLabel);
  EXPECT_EQ(drawings_[1].blocks, 7);
  EXPECT_EQ(drawings_[1].colour, "red");
  // The task works on its own copy of what the page held.
  ASSERT_EQ(runs_.load(), 1);
  set_path_slot("changed meanwhile");
  EXPECT_EQ(seen_.path, file_);
  EXPECT_TRUE(seen_.skip_duplicate_codes);

  run_page_ok({});  // " 停  止 "
  EXPECT_EQ(task_view(runzt, runzt0), TaskView::Stopping);
  ASSERT_TRUE(pump_until([] { return runzt == 2; }));
  EXPECT_EQ(task_view(runzt, runzt0), TaskView::Stopped);
  EXPECT_EQ(view().lines[4], "已经处理完毕！");

  run_page_ok({});  // " 保  存 " after a stop saves nothing
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(runzt.load(), 0);
  EXPECT_EQ(runzt0.load(), 0);
  EXPECT_EQ(path_slot(), "");
}

TEST_F(PageFlow, AFinishedRunSavesOnlyWhenItChangedSomething) {
  for (int added : {3, 0}) {
    SCOPED_TRACE(added);
    int saves = 0;
    set_page_task(PageId::WubiBatchDelete, false, gated_task({5, added}, [&saves] { ++saves; return SaveOutcome::Saved; }));
    open(0, 1);
    set_path_slot(file_);
    gate_ = true;
    run_page_ok({});
    ASSERT_TRUE(pump_until([] { return runzt == 2; }));
    EXPECT_EQ(task_view(runzt, runzt0), TaskView::Finished);
    EXPECT_EQ(page_counters.addczs, added);
    run_page_ok({});
    EXPECT_EQ(saves, added > 0 ? 1 : 0);
    EXPECT_EQ(runzt.load(), 0);
  }
  // A save that fails says so instead of going quietly idle.
  set_page_task(PageId::WubiBatchDelete, false, gated_task({5, 1}, [] { return SaveOutcome::NotSaved; }));
  set_path_slot(file_);
  run_page_ok({});
  ASSERT_TRUE(pump_until([] { return runzt == 2; }));
  run_page_ok({});
  EXPECT_EQ(path_slot(), "保存数据文件失败，未作修改！");
}

TEST_F(PageFlow, OkChecksTheChosenFile) {
  set_page_task(PageId::WubiBatchAdd, false, gated_task({}));
  set_page_task(PageId::WubiBatchDelete, false, gated_task({}));
  set_page_task(PageId::ArticleLibrary, false, gated_task({}));
  set_page_task(PageId::ProfessionalPhrases, false, gated_task({}));
  const std::string big = home() + "/大.txt";
  write(big, std::string(kMaxBatchFile + 1, 'x'));
  const struct {
    int tab;
    int page;
    const char* missing;
    bool size_limit;
  } pages[] = {
      {0, 0, "请选择要批量增加的词组文件！", true},
      {0, 1, "请选择要批量删除的词组文件！", true},
      {1, 0, "请选择要增加的文稿文件！", true},
      {1, 4, "请选择要导入的专业词句文件！", false},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.missing);
    open(p.tab, p.page);
    set_path_slot(home() + "/没有.txt");
    run_page_ok({});
    EXPECT_EQ(path_slot(), p.missing);
    set_path_slot(big);
    run_page_ok({});
    EXPECT_EQ(runzt.load(), p.size_limit ? 0 : 1);
    if (p.size_limit) {
      EXPECT_EQ(path_slot(), "词组文件太大，请分割词组文件后操作！");
    }
    gate_ = true;
    ASSERT_TRUE(pump_until([] { return !worker_alive(); }));
    gate_ = false;
  }
  // 65,520 bytes is still taken, and the chooser makes no size test at all.
  open(0, 0);
  write(big, std::string(kMaxBatchFile, 'x'));
  set_path_slot(big);
  run_page_ok({});
  EXPECT_EQ(runzt.load(), 1);
  gate_ = true;
  ASSERT_TRUE(pump_until([] { return !worker_alive(); }));
  gate_ = false;
  open(0, 0);
  write(big, std::string(kMaxBatchFile + 1, 'x'));
  set_path_slot(big);
  const int before = runs_;
  EXPECT_EQ(file_ok_sel(true), 1);
  ASSERT_TRUE(pump_until([this, before] { return runs_ > before; }));
  EXPECT_TRUE(seen_.skip_duplicate_codes);
}

TEST_F(PageFlow, ChooserPaths) {
  set_page_task(PageId::WubiBatchAdd, false, gated_task({}));
  set_page_task(PageId::Backup, false, gated_task({}));
  set_path_slot(home() + "/没有.txt");
  EXPECT_EQ(file_ok_sel(false), 0);
  EXPECT_EQ(path_slot(), kChooseFile);
  set_path_slot(home());  // a folder is no file
  EXPECT_EQ(file_ok_sel(false), 0);
  // The backup page takes any folder path.
  open(2, 0);
  set_path_slot(home() + "/U盘");
  EXPECT_EQ(file_ok_sel(false), 1);
  ASSERT_TRUE(pump_until([this] { return runs_ == 1; }));
  EXPECT_EQ(seen_.page, PageId::Backup);
}

// A task that the user left runs on; its end leaves the page then shown as
// it is, and waits for its own page, which shows it again (running while it
// runs, its result once it has ended) with the save of that result.
TEST_F(PageFlow, ATaskLeftRunningWaitsForItsPage) {
  int saves = 0;
  set_page_task(PageId::WubiBatchAdd, false, gated_task({9, 9}, [&saves] { ++saves; return SaveOutcome::Saved; }));
  set_page_task(PageId::WubiBatchDelete, false, gated_task({}));
  set_path_slot(file_);
  run_page_ok({});
  ASSERT_TRUE(pump_until([this] { return drawings_.size() >= 2; }));
  open(0, 1);  // the user leaves the page; the task runs on
  EXPECT_TRUE(worker_alive());
  EXPECT_EQ(runzt.load(), 0);
  // A file picked here starts nothing while that task lives; the path stays.
  set_path_slot(file_);
  EXPECT_EQ(file_ok_sel(false), 0);
  EXPECT_EQ(path_slot(), file_);
  EXPECT_EQ(runzt.load(), 0);
  // Back on its page while it runs: the running view, and its bar again.
  open(0, 0);
  EXPECT_EQ(task_view(runzt, runzt0), TaskView::Running);
  open(0, 1);
  set_path_slot(file_);
  const std::size_t drawn = drawings_.size();
  gate_ = true;
  ASSERT_TRUE(pump_until([] { return !worker_alive(); }));
  EXPECT_EQ(runzt.load(), 0);  // this page was not the task's
  EXPECT_EQ(path_slot(), file_);
  EXPECT_EQ(drawings_.size(), drawn);  // no bar on a page not showing the task
  EXPECT_EQ(view().lines[4], "确定要批量删除的词库文件:");

  open(0, 0);
  EXPECT_EQ(task_view(runzt, runzt0), TaskView::Finished);
  EXPECT_EQ(page_counters.addczs, 9);
  EXPECT_EQ(view().ok_label, kOkSave);
  run_page_ok({});  // " 保  存 "
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(runzt.load(), 0);
  // Shown once: the page is idle when the user comes back again.
  open(0, 1);
  open(0, 0);
  EXPECT_EQ(runzt.load(), 0);

  // Once it has ended, another page's task can start.
  open(0, 1);
  gate_ = false;
  set_path_slot(file_);
  run_page_ok({});
  EXPECT_EQ(runzt.load(), 1);
  ASSERT_TRUE(pump_until([this] { return runs_ == 2; }));
  EXPECT_EQ(seen_.page, PageId::WubiBatchDelete);
}

// A task stopped before the user left shows its stopped view on its page,
// and its " 保  存 " saves nothing.
TEST_F(PageFlow, AStoppedTaskLeftForAnotherPageShowsStopped) {
  int saves = 0;
  set_page_task(PageId::WubiBatchAdd, false, gated_task({3, 3}, [&saves] { ++saves; return SaveOutcome::Saved; }));
  set_path_slot(file_);
  run_page_ok({});
  run_page_ok({});  // " 停  止 "
  EXPECT_EQ(task_view(runzt, runzt0), TaskView::Stopping);
  open(1, 0);
  ASSERT_TRUE(pump_until([] { return !worker_alive(); }));
  open(0, 0);
  EXPECT_EQ(task_view(runzt, runzt0), TaskView::Stopped);
  run_page_ok({});
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(runzt.load(), 0);
}

TEST_F(PageFlow, HotWordsTwiceQuicklyDownloadsOnce) {
  set_page_task(PageId::HotWords, false, [this](const TaskParams&, TaskContext&) {
    ++runs_;
    while (!gate_) std::this_thread::sleep_for(1ms);
    TaskResult result;
    result.message = "已经下载完毕！";
    return result;
  });
  open(1, 3);
  run_page_ok({});
  run_page_ok({});
  gate_ = true;
  ASSERT_TRUE(pump_until([] { return runzt == 2; }));
  EXPECT_EQ(runs_.load(), 1);
  EXPECT_EQ(view().lines[6], "已经下载完毕！");
  run_page_ok({});
  EXPECT_EQ(runzt.load(), 0);
  EXPECT_EQ(path_slot(), "");
}

TEST_F(PageFlow, ServerRestoreAsksFirstAndRestoresOnTheSecondOk) {
  std::vector<int> controls;
  set_page_task(PageId::Restore, true, [&controls](const TaskParams& params, TaskContext&) {
    controls.push_back(params.control);
    TaskResult result;
    if (params.control == 0) {
      result.state_after = 1;
      result.control_after = 1;
      result.message = "　　服务器上有你于20261201备份的词组文件，你确定要恢复吗？";
    } else {
      result.control_after = 0;
      result.message = "";
    }
    return result;
  });
  open(2, 1);
  run_page_ok({});
  ASSERT_TRUE(pump_until([] { return !worker_alive(); }));
  EXPECT_EQ(runzt.load(), 1);
  EXPECT_EQ(view().lines[4], "　　　　　　正在恢复数据，请等待……");
  EXPECT_EQ(view().lines[6], "　　服务器上有你于20261201备份的词组文件，你确定要恢复吗？");
  run_page_ok({});
  ASSERT_TRUE(pump_until([] { return runzt == 2; }));
  EXPECT_EQ(controls, (std::vector<int>{0, 1}));
  EXPECT_EQ(view().lines[6], " （重启才能生效！）");
  // The folder restore is a task of its own, not built here.
  select_page(1);
  set_path_slot(home());
  EXPECT_EQ(file_ok_sel(false), 0);
  EXPECT_EQ(path_slot(), kNotAvailable);
}

TEST_F(PageFlow, PagesThatActAtOnce) {
  open(2, 0);
  run_page_ok({});
  EXPECT_EQ(path_slot(), "为了保护隐私，个人数据请保存到U盘！");
  open(2, 2);
  run_page_ok({});
  EXPECT_EQ(path_slot(), "已经恢复到安装时到默认状态，请重新启动计算机！");
  open(0, 3);
  run_page_ok({"", "ab", "太短", false});
  EXPECT_EQ(runzt0.load(), 1);  // the text stays in the view
  EXPECT_EQ(path_slot(), "较短的短文请通过非标准词增加！");
  open(1, 1);
  run_page_ok({"风云2号", "fyeh", "", false});
  EXPECT_EQ(read(data_file("lmpyzdym.zvd")), "fyeh " + std::string("\xB7\xE7\xD4\xC6") + "2" +
                                                 std::string("\xBA\xC5") + "\r\n");
  open(1, 4);
  write(data_file("lumoqbcz.zvd"), "b");
  runzt = 2;
  clicked_empty_library();
  EXPECT_FALSE(exists(data_file("lumoqbcz.zvd")));
  EXPECT_EQ(path_slot(), "已经清空专业词句库！");
  EXPECT_EQ(runzt.load(), 0);
}

}  // namespace
}  // namespace datamgr
