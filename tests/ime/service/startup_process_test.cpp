// The real process's start-up: "ready" only with usable data, and the
// user's dictionary never replaced by a cut backup.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "support/qvsrfz_process.h"

namespace {

class StartupProcessTest : public QvsrfzProcessTest {};

// An install dir without any data: the process never answers "ready", says
// why in the log and ends, so the add-on starts another instead of sending
// keys to a process that cannot serve them.
TEST_F(StartupProcessTest, WithoutUsableDataTheProcessSaysSoAndEnds) {
  const std::string empty = home() + "/empty-install";
  std::filesystem::create_directories(empty);
  spawn(empty);
  bool ready = false;
  for (int i = 0; i < 100 && !ready; ++i) {
    const auto pong = exchange(kCmdPing);
    ready = pong && srfxx_reply_text(*pong) == kPingReply;
    if (!ready && ::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(ready);
  if (pid_ > 0) {
    const int status = wait_exit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
  }
  EXPECT_NE(read(user_file("lmdebug.txt")).find("no usable data"), std::string::npos);
}

// A lock that cannot be opened (here a folder stands in its place, which
// denies root too, as a read-only data folder denies its user) is no other
// process serving: the process says what keeps it from serving and ends
// with its own status, which the add-on does not take for a second start.
TEST_F(StartupProcessTest, ALockThatCannotBeOpenedIsReportedAsSuchNotAsAnotherProcess) {
  const std::string lock = data_file(std::string(kServiceSocketName) + ".lock");
  std::filesystem::create_directories(lock);
  spawn();
  const int status = wait_exit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
  const std::string log = read(user_file("lmdebug.txt"));
  EXPECT_NE(log.find("qvsrfz: the key service cannot start: cannot open " + lock + ": Is a directory"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("another input-method process"), std::string::npos) << log;
}

// A settings file that cannot be read (a folder in its place, which root
// cannot read either) and so cannot be saved: the process types with the
// shipped settings, and its ready ping hands the add-on both problems to
// tell the user, naming the file and the reason.
TEST_F(StartupProcessTest, AnUnreadableSettingsFileIsHandedOnForTheUser) {
  const std::string settings = data_file("lmszsj43.zvd");
  std::filesystem::create_directories(settings);
  spawn();
  ASSERT_TRUE(wait_ready());
  const auto pong = exchange(kCmdPing);
  ASSERT_TRUE(pong);
  const std::string notices(srfxx_notice(*pong));
  EXPECT_NE(notices.find("无法读取设置文件 " + settings + ": Is a directory，已改用默认设置。\n"), std::string::npos)
      << notices;
  EXPECT_NE(notices.find("设置无法保存（" + settings + ": Is a directory）"), std::string::npos) << notices;
  stop();
}

// The shipped dictionary cut to half between two entries, as a pending
// backup with no dictionary of the user's own: one real start sets it
// aside and types with the whole dictionary.
TEST_F(StartupProcessTest, AHalfDictionaryBackupNeverBecomesTheUsersDictionary) {
  const std::string shipped = read(kQvsrfzGeneratedData + "/lumocyzk.zvd");
  ASSERT_GT(shipped.size(), 100000u);
  std::size_t half = shipped.size() / 2;
  while (half > 0 && shipped[half - 1] != ' ') --half;  // between two entries
  const std::string cut = shipped.substr(0, half);
  prepare_wubi_settings();
  write(data_file("lumocyzk.bak"), cut);
  start();
  EXPECT_EQ(type("wqiy "), "你");
  stop();
  EXPECT_FALSE(exists(data_file("lumocyzk.bak")));
  EXPECT_EQ(read(data_file("lumocyzk.bak.short")), cut) << "set aside, not deleted";
  if (exists(data_file("lumocyzk.zvd"))) EXPECT_GT(read(data_file("lumocyzk.zvd")).size(), cut.size());
}

}  // namespace
