// Backing the user files up to a folder and restoring them: what lands
// where, under which name, and what a missing or unwritable file does.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/dirs.h"
#include "datamgr/backup/folder_backup.h"
#include "datamgr/default_data.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

namespace fs = std::filesystem;

class FolderBackup : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    folder_ = home() + "/usb/backup";
    fs::create_directories(folder_);
  }
  std::string in_folder(const std::string& name) const { return folder_ + "/" + name; }
  // Backs up as a user whom folder permissions bind: this process when it
  // is not root, else a child that drops to the user nobody, who owns the
  // test's folders meanwhile (root writes into any folder).
  int back_up_as_a_user() {
    if (::geteuid() != 0) return backUPsj0(kBackUp, folder_);
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) {
      ADD_FAILURE() << "no user nobody to drop to";
      return -1;
    }
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const fs::path root = fs::path(home()).parent_path();
    own(root, uid, gid);
    const pid_t child = ::fork();
    if (child == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() == 0) _exit(255);
      _exit(backUPsj0(kBackUp, folder_));
    }
    int status = 0;
    const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
    own(root, 0, 0);
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) == 255) {
      ADD_FAILURE() << "the backup as nobody did not run: " << status;
      return -1;
    }
    return WEXITSTATUS(status);
  }
  static void own(const fs::path& root, uid_t uid, gid_t gid) {
    ASSERT_EQ(::lchown(root.c_str(), uid, gid), 0) << root;
    for (const auto& entry : fs::recursive_directory_iterator(root))
      ASSERT_EQ(::lchown(entry.path().c_str(), uid, gid), 0) << entry.path();
  }
  std::string folder_;
};

TEST_F(FolderBackup, TwoFilesBackUpAndComeBackUnderTheNamesTheImeReads) {
  write(data_file("lumocyzk.zvd"), "wubi dictionary");
  write(data_file("suserck.txt"), "user phrases");
  EXPECT_EQ(backUPsj0(kBackUp, folder_), 2);
  EXPECT_EQ(read(in_folder("lumocyzk.bak")), "wubi dictionary");
  EXPECT_EQ(read(in_folder("userck.txt")), "user phrases");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);

  write(data_file("suserck.txt"), "changed since");
  EXPECT_EQ(backUPsj0(kRestore, folder_), 2);
  // The dictionary comes back as a pending replacement, the live one stays.
  EXPECT_EQ(read(data_file("lumocyzk.bak")), "wubi dictionary");
  EXPECT_EQ(read(data_file("lumocyzk.zvd")), "wubi dictionary");
  EXPECT_EQ(read(data_file("suserck.txt")), "user phrases");
  EXPECT_FALSE(exists(data_file("userck.txt")));
}

TEST_F(FolderBackup, WholeSetRoundTripsFileByFile) {
  for (int i = 0; i < kFolderBackupFiles; ++i)
    write(data_file(folder_backup_file(i)->live), "content of " + std::string(folder_backup_file(i)->live));
  EXPECT_EQ(backUPsj0(kBackUp, folder_), kFolderBackupFiles);
  EXPECT_EQ(backUPsj0(kRestore, folder_), kFolderBackupFiles);
  for (int i = 0; i < kFolderBackupFiles; ++i) {
    const FolderBackupFile& f = *folder_backup_file(i);
    SCOPED_TRACE(f.live);
    EXPECT_EQ(read(data_file(f.restored_as)), "content of " + std::string(f.live));
  }
  // No ".bak" that nothing would ever read is left behind.
  EXPECT_FALSE(exists(data_file("cwbzlcz2.bak")));
  EXPECT_EQ(folder_backup_file(kFolderBackupFiles), nullptr);
}

// The set holds every file that the restore to defaults deletes (but the
// three names that nothing reads or writes): a backup taken before it
// brings each back under the name the input method reads. The replacements
// that wait for the input method's next load are carried in place of their
// file (next test).
TEST_F(FolderBackup, EveryFileTheRestoreToDefaultsDeletesComesBack) {
  const std::set<std::string> unread = {"userck.txt", "lmszsj43.bak", "cfontset.bak"};
  std::map<std::string, std::string> restored_as;
  std::set<std::string> replacements;
  for (int i = 0; i < kFolderBackupFiles; ++i) {
    const FolderBackupFile& f = *folder_backup_file(i);
    restored_as[f.live] = f.restored_as;
    if (std::string(f.live) != f.restored_as) replacements.insert(f.restored_as);
  }
  std::vector<std::string> deleted;
  for (const std::string& name : default_restore_files()) {
    if (unread.count(name) || replacements.count(name)) continue;
    EXPECT_EQ(restored_as.count(name), 1u) << name << " is not backed up";
    write(data_file(name), "content of " + name);
    deleted.push_back(name);
  }
  ASSERT_GT(deleted.size(), 40u);
  EXPECT_EQ(backUPsj0(kBackUp, folder_), static_cast<int>(deleted.size()));
  restore_defaults();
  for (const std::string& name : deleted) EXPECT_FALSE(exists(data_file(name))) << name;
  EXPECT_EQ(backUPsj0(kRestore, folder_), static_cast<int>(deleted.size()));
  for (const std::string& name : deleted) {
    SCOPED_TRACE(name);
    EXPECT_EQ(read(data_file(restored_as[name])), "content of " + name);
  }
}

// A replacement that waits for the input method's next load (a restore
// left it, or a batch saved it) is newer than the live file: the backup
// carries it, once it passes the input method's check; otherwise the live
// file.
TEST_F(FolderBackup, AWaitingReplacementIsWhatTheBackupCarries) {
  ASSERT_TRUE(use_generated_data());
  const std::string shipped = read(install_path("lumocyzk.zvd"));
  ASSERT_GT(shipped.size(), 10000u);
  const std::string restored = "\xD3\xE3\xB8\xCE; " + shipped;  // one phrase more
  const struct {
    const char* name;
    const char* live;  // "" none
    std::string waiting;
    std::string carried;
  } cases[] = {
      {"after a restore to defaults", "", restored, restored},
      {"over the live dictionary", "live", restored, restored},
      {"a cut copy waits", "live", restored.substr(0, restored.size() / 2 + 1), "live"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(data_file("lumocyzk.zvd"));
    std::filesystem::remove(in_folder("lumocyzk.bak"));
    if (*c.live) write(data_file("lumocyzk.zvd"), c.live);
    write(data_file("lumocyzk.bak"), c.waiting);
    EXPECT_EQ(backUPsj0(kBackUp, folder_), 1);
    EXPECT_TRUE(read(in_folder("lumocyzk.bak")) == c.carried);
    EXPECT_TRUE(read(data_file("lumocyzk.bak")) == c.waiting) << "left for the input method";
  }
}

TEST_F(FolderBackup, ReplacesWholeFilesAndCopiesAgain) {
  write(data_file("lumodwdw.txt"), "short");
  ASSERT_EQ(backUPsj0(kBackUp, folder_), 1);
  write(data_file("lumodwdw.txt"), "a much longer text than the backup");
  ASSERT_EQ(backUPsj0(kRestore, folder_), 1);
  EXPECT_EQ(read(data_file("lumodwdw.txt")), "short");

  write(data_file("lumodwdw.txt"), "second backup");
  ASSERT_EQ(backUPsj0(kBackUp, folder_), 1);
  EXPECT_EQ(read(in_folder("lumodwdw.txt")), "second backup");
}

TEST_F(FolderBackup, NothingToCopyOrNowhereToCopyCountsZero) {
  EXPECT_EQ(backUPsj0(kRestore, folder_), 0);  // an empty folder
  EXPECT_EQ(backUPsj0(kBackUp, folder_), 0);   // an empty data dir
  write(data_file("lumodwdw.txt"), "phrases");
  EXPECT_EQ(backUPsj0(kBackUp, ""), 0);
  // A target that is a file, not a folder: nothing can be written into it.
  write(home() + "/not-a-folder", "x");
  EXPECT_EQ(backUPsj0(kBackUp, home() + "/not-a-folder"), 0);
  EXPECT_EQ(read(home() + "/not-a-folder"), "x");
}

TEST_F(FolderBackup, AFileThatCannotBeWrittenIsSkippedAndTheRestGoOn) {
  write(data_file("lumodwdw.txt"), "phrases");
  write(data_file("lumozdym.zvd"), "symbols");
  write(in_folder("lumodwdw.txt/blocker"), "a folder stands where the file should go");
  EXPECT_EQ(backUPsj0(kBackUp, folder_), 1);
  EXPECT_EQ(read(in_folder("lumozdym.zvd")), "symbols");
  EXPECT_EQ(read(in_folder("lumodwdw.txt/blocker")), "a folder stands where the file should go");
}

TEST_F(FolderBackup, ReadOnlyTargetLosesNothing) {
  write(data_file("lumodwdw.txt"), "phrases");
  write(in_folder("lumodwdw.txt"), "older backup");
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  const int copied = back_up_as_a_user();
  fs::permissions(folder_, fs::perms::owner_all);
  EXPECT_EQ(copied, 0);
  EXPECT_EQ(read(in_folder("lumodwdw.txt")), "older backup");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(FolderBackup, TasksReportTheirCount) {
  write(data_file("pycz23.txt"), "recent");
  TaskParams params;
  params.path = folder_;
  QuietContext quiet;
  EXPECT_EQ(folder_backup_task(params, quiet).message.value(), "备份了1个文件，备份完毕!");
  EXPECT_EQ(folder_restore_task(params, quiet).message.value(), "恢复了1个文件，恢复完毕!");
  EXPECT_EQ(read(data_file("pycz23.bak")), "recent");
}

}  // namespace
}  // namespace datamgr
