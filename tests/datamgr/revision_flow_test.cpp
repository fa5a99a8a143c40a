// The revision pages' OK: the file page runs its task with both chosen
// paths, the text page compares its two fields at once.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/encoding.h"
#include "datamgr/page_actions.h"
#include "datamgr/page_state.h"
#include "datamgr/page_tasks.h"
#include "datamgr/revision/revision_page.h"
#include "datamgr/state.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

using namespace std::chrono_literals;

constexpr int kRevisionTab = 4;

class RevisionFlow : public TempHome {
 protected:
  void TearDown() override {
    stop_worker_and_wait();
    set_page_task(PageId::RevisionFiles, false, nullptr);
    set_path_slot("");
    set_second_path_slot("");
    select_tab(0);
    TempHome::TearDown();
  }
};

TEST_F(RevisionFlow, FilePageOkRunsItsTaskWithTheOldTextAndTheRevision) {
  TaskParams seen;
  set_page_task(PageId::RevisionFiles, false, [&seen](const TaskParams& params, TaskContext&) {
    seen = params;
    return TaskResult{};
  });
  select_tab(kRevisionTab);
  select_page(0);
  ASSERT_EQ(current_page(), PageId::RevisionFiles);
  set_path_slot(home() + "/old.txt");
  set_second_path_slot(home() + "/new.txt");
  run_page_ok({});
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (runzt != 2 && std::chrono::steady_clock::now() < deadline) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(runzt.load(), 2);
  EXPECT_EQ(seen.path, home() + "/old.txt");
  EXPECT_EQ(seen.second_path, home() + "/new.txt");
}

TEST_F(RevisionFlow, TextPageWithAnEmptyFieldWritesNoPage) {
  select_tab(kRevisionTab);
  select_page(1);
  ASSERT_EQ(current_page(), PageId::RevisionTexts);
  PageForm form;
  form.text = "原稿。";
  run_page_ok(form);
  EXPECT_FALSE(exists(data_file(kRevisionPage)));
}

}  // namespace
}  // namespace datamgr
