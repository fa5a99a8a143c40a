// The revision pages' OK: the file page checks both chosen paths and runs
// its task with them, the text page hands its two fields to its task; both
// compare on the worker and come back to idle.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>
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
    set_page_task(PageId::RevisionTexts, false, nullptr);
    set_revision_page_opener(nullptr);
    set_path_slot("");
    set_second_path_slot("");
    select_tab(0);
    TempHome::TearDown();
  }
};

// Runs the main context until the task state is `state` or 10 s passed.
bool wait_for_state(int state) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (runzt != state || worker_alive()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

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
  ASSERT_TRUE(wait_for_state(2));
  EXPECT_EQ(seen.path, home() + "/old.txt");
  EXPECT_EQ(seen.second_path, home() + "/new.txt");
}

TEST_F(RevisionFlow, FilePageOkRefusesPathsItCannotUseInTheirOwnSlots) {
  bool ran = false;
  set_page_task(PageId::RevisionFiles, false, [&ran](const TaskParams&, TaskContext&) {
    ran = true;
    return TaskResult{};
  });
  const struct {
    const char* name;
    std::string old_path, revision_path;
    std::string old_after, revision_after;
  } cases[] = {
      {"nothing chosen", "", "", "", ""},
      {"old text not a .txt", "/a/old.doc", "/a/new.txt", kNeedTxt, "/a/new.txt"},
      {"revision not a .txt", "/a/old.txt", "/a/new.wps", "/a/old.txt", kNeedTxt},
      {"a path too short is cleared", "a.t", "/a/new.txt", "", "/a/new.txt"},
  };
  select_tab(kRevisionTab);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_path_slot(c.old_path);
    set_second_path_slot(c.revision_path);
    run_page_ok({});
    EXPECT_EQ(path_slot(), c.old_after);
    EXPECT_EQ(second_path_slot(), c.revision_after);
    EXPECT_EQ(runzt.load(), 0);
    EXPECT_FALSE(worker_alive());
  }
  EXPECT_FALSE(ran);
}

TEST_F(RevisionFlow, BothPagesCompareOnTheWorkerAndOpenThePage) {
  register_revision_tasks();
  std::vector<std::string> opened;
  set_revision_page_opener([&opened](std::string_view path) {
    opened.emplace_back(path);
    return 1;
  });
  select_tab(kRevisionTab);
  select_page(1);
  PageForm form;
  form.text = "原稿。\n删去。";
  form.second_text = "原稿。";
  run_page_ok(form);
  EXPECT_EQ(runzt.load(), 1);  // on the worker, not in the click
  ASSERT_TRUE(wait_for_state(0));
  ASSERT_EQ(opened, std::vector<std::string>{data_file(kRevisionPage)});
  EXPECT_NE(gb_to_utf8(read(data_file(kRevisionPage))).find("<font color=\"#aa8888\" ><s>删去。</s></font><br>"),
            std::string::npos);

  select_page(0);
  write(home() + "/old.txt", utf8_to_gb("甲乙丙。丁戊。\n"));
  write(home() + "/new.txt", "甲乙丙。丁戊己。\n");
  set_path_slot(home() + "/old.txt");
  set_second_path_slot(home() + "/new.txt");
  run_page_ok({});
  ASSERT_TRUE(wait_for_state(0));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(gb_to_utf8(read(data_file(kRevisionPage))).find("<font color=\"#aa0000\" ><u>己</u></font>"),
            std::string::npos);
}

// With the real task registered: OK with a field left empty starts no
// comparison at all; with both fields filled it compares and opens the page.
TEST_F(RevisionFlow, TextPageWithAnEmptyFieldWritesNoPage) {
  register_revision_tasks();
  int opened = 0;
  set_revision_page_opener([&opened](std::string_view) { return ++opened; });
  select_tab(kRevisionTab);
  select_page(1);
  ASSERT_EQ(current_page(), PageId::RevisionTexts);
  const struct {
    const char* name;
    const char* old_text;  // the left field
    const char* revision;  // the right field
    bool compared;
  } cases[] = {
      {"no revision", "原稿。", "", false},
      {"no old text", "", "修改稿。", false},
      {"both empty", "", "", false},
      {"both filled", "原稿。", "修改稿。", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    opened = 0;
    std::remove(data_file(kRevisionPage).c_str());
    PageForm form;
    form.text = c.old_text;
    form.second_text = c.revision;
    run_page_ok(form);
    // The end of a task is taken on this thread: until then a started one
    // shows as running.
    EXPECT_EQ(runzt.load(), c.compared ? 1 : 0);
    ASSERT_TRUE(wait_for_state(0));
    EXPECT_EQ(exists(data_file(kRevisionPage)), c.compared);
    EXPECT_EQ(opened, c.compared ? 1 : 0);
  }
}

}  // namespace
}  // namespace datamgr
