// What the data manager's saves leave on disk, as a user meets it in the
// main window and the input method then loads it: a save that says it
// failed changes nothing, one that says it saved arrives at the input
// method's next start, and the copies that its starts keep do not pile up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/datablock.h"
#include "common/kept_copies.h"
#include "datamgr/pending_copy.h"
#include "datamgr/user_file.h"
#include "datamgr/window/user_flows_fixture.h"

namespace datamgr {
namespace {

using SavedFiles = UserFlows;

// The running input method saves what it holds, as when it closes.
void running_input_method_saves() {
  DataBlockLock lock(kCallerKeyEntry);
  lmstrat3 = 1;
  wlmyjwj(lock.get());  // its dictionary may be refused; the test looks at the files
}

// A Wubi batch add with " 保  存 " while the input method runs, where a
// directory comes into the data dir in place of the dictionary or its
// backup before the save, so that the save cannot write it (the tests run
// as root, whom file modes do not stop). Before the running input method saves, the disk can be
// written again. What the page says, which files hold the batch, and what
// the input method types after its next start.
TEST_F(SavedFiles, ASaveSaysWhatHappensAndOnlyThatArrives) {
  const std::string batch = gb("蓝鲸鱼肝油厂");
  ASSERT_EQ(addsocz(batch, shipped_.dictionary), 1);
  const std::string phrases = home() + "/新词.txt";
  write(phrases, batch + "\r\n");
  const struct {
    const char* label;
    const char* blocked;   // the data dir's name a directory takes ("" none)
    const char* message;   // the page's slot after " 保  存 "
    bool backup_left;      // "lumocyzk.bak" waits after the save
    bool dictionary_kept;  // "lumocyzk.zvd" holds the batch after the input method's save
    bool arrives;          // the batch's phrase is typed after the next start
  } rows[] = {
      {"both written", "", "", true, true, true},
      {"the dictionary cannot be written", "lumocyzk.zvd", kWriteFailed, false, false, false},
      {"its backup cannot be written", "lumocyzk.bak", kSavedWithoutBackup, false, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    for (const char* name : {"lumocyzk.zvd", "lumocyzk.bak", "lumocyzk.bak.damaged"}) fs::remove_all(data_file(name));
    ASSERT_TRUE(load_ime_data()) << "the running input method";

    open(0, 0);
    choose(phrases);
    ASSERT_TRUE(task_ended());
    ASSERT_EQ(label_text(labelsm[3]), "已经处理完毕！本次共处理词组1个,共增加词组1个。");
    if (*row.blocked) fs::create_directory(data_file(row.blocked));
    click(button20[kOkButton]);
    ASSERT_TRUE(pump_until([] { return runzt == 0; }));
    EXPECT_EQ(path_slot(), row.message);
    screenshot("flow_save_outcome" + std::to_string(&row - rows));
    EXPECT_EQ(fs::is_regular_file(data_file("lumocyzk.bak")), row.backup_left);

    if (*row.blocked) fs::remove_all(data_file(row.blocked));
    running_input_method_saves();
    const std::string saved = read(data_file("lumocyzk.zvd"));
    EXPECT_EQ(saved.find(batch + "; ") != std::string::npos, row.dictionary_kept);

    ASSERT_TRUE(load_ime_data()) << "the next start";
    EXPECT_EQ(offered(batch), row.arrives);
    EXPECT_TRUE(offered(gb("中国"))) << "the shipped phrases";
  }
}

// Ten starts of the input method that each fold a new dictionary backup
// keep only the newest copies of what they replaced, and the log names the
// ones that go; "恢复默认" then deletes every copy kept of its files (here
// also a damaged backup that a start set aside).
TEST_F(SavedFiles, OldCopiesDoNotPileUpAndGoWithTheDefaults) {
  std::vector<std::string> backups;
  for (int start = 0; start < 10; ++start) {
    // A phrase of its own in each backup: "啊啊", "埃埃", ...
    const std::string phrase = {'\xB0', static_cast<char>(0xA1 + start), '\xB0', static_cast<char>(0xA1 + start)};
    backups.push_back(dictionary_file_bytes(shipped_.dictionary + phrase + "; "));
    write(data_file("lumocyzk.bak"), backups.back());
    ASSERT_TRUE(load_ime_data()) << start;
    ASSERT_FALSE(exists(data_file("lumocyzk.bak"))) << start;
  }
  const std::vector<KeptCopy> copies = kept_copies(data_file("lumocyzk.zvd"), kReplacedSuffix);
  EXPECT_EQ(copies.size(), kKeptReplacedCopies);
  // What the last three starts replaced, oldest first.
  for (std::size_t i = 0; copies.size() == kKeptReplacedCopies && i < copies.size(); ++i) {
    EXPECT_EQ(copies[i].path, kept_copy_path(data_file("lumocyzk.zvd"), kReplacedSuffix, static_cast<long>(i)));
    EXPECT_TRUE(read(copies[i].path) == backups[6 + i]) << i;
  }
  EXPECT_NE(read(user_file("lmdebug.txt")).find("old copy lumocyzk.zvd.replaced removed"), std::string::npos);

  write(data_file("lumocyzk.bak"), "not a dictionary");
  ASSERT_TRUE(load_ime_data());
  ASSERT_TRUE(exists(data_file("lumocyzk.bak.damaged")));

  open(2, 2);
  click(button20[kOkButton]);
  ASSERT_TRUE(pump_until([] { return label_text(labelsm[6]) == "已经恢复到安装时到默认状态，请重新启动计算机！"; }));
  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(data_file("lumocyzk.zvd")).parent_path())) {
    const std::string name = entry.path().filename();
    for (const char* suffix : {kReplacedSuffix, kStaleSuffix, kShortSuffix, kDamagedSuffix})
      if (name.find(suffix) != std::string::npos) left.push_back(name);
  }
  EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace
}  // namespace datamgr
