// Leftover temporary files of interrupted saves: which names are ours, and
// the start-up sweep that removes them and nothing else.

#include "common/temp_sweep.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/dirs.h"
#include "common/fileio.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

TEST(SaveTempNames, OnlyOurSavedFilesWithTheSaveSuffix) {
  const std::pair<const char*, bool> cases[] = {
      {"lumocyzk.zvd.tmpAb3x9Q", true},
      {"lmszsj43.zvd.tmp000000", true},
      {"lumocyzk.zvd.replaced.tmpzzZZ99", true},
      {"lumocyzk.bak.tmpQWERTY", true},
      {"qvrunbz.txt.tmpabcdef", true},
      {"lumocyzk.zvd", false},                // the saved file itself
      {"lumocyzk.zvd.tmp", false},            // no random part
      {"lumocyzk.zvd.tmpAb3x9", false},       // five characters
      {"lumocyzk.zvd.tmpAb3x9QQ", false},     // seven
      {"lumocyzk.zvd.tmpAb-x9Q", false},      // not mkstemp's letters
      {"lumocyzk.zvd.tnpAb3x9Q", false},      // another suffix
      {"notes.txt.tmpAb3x9Q", false},         // not one of our files
      {"xlumocyzk.zvd.tmpAb3x9Q", false},     // a name that only ends like ours
      {"lumocyzk.zvd.damaged.tmpAb3x9Q", false},
      {".tmpAb3x9Q", false},
      // The caret corrections per application and the data manager's files.
      {"srf_firefox.txt.tmpAb3x9Q", true},
      {"srf_.txt.tmpAb3x9Q", false},
      {"setspjp.txt.tmpAb3x9Q", true},
      {"cfilecz0.zvd.tmpAb3x9Q", true},
      {"cfilesy0.zvd.tmpAb3x9Q", true},
      {"lumoqzcz.zvd.tmpAb3x9Q", true},
      {"lumoqzzcz.zvd.tmpAb3x9Q", false},
  };
  for (auto [name, expected] : cases) EXPECT_EQ(is_save_temp_name(name), expected) << name;
}

class TempSweepTest : public TempHome {};

TEST_F(TempSweepTest, RemovesOnlyOurUnheldRegularLeftovers) {
  struct Entry {
    std::string path;
    enum Kind { kFile, kFolder, kLink } kind;
    bool removed;
  };
  const std::string target = home() + "/elsewhere.txt";
  write(target, "not ours");
  write(data_file("lumocyzk.zvd"), "the saved file");
  const std::vector<Entry> entries = {
      {data_file("lumocyzk.zvd.tmpAb3x9Q"), Entry::kFile, true},
      {data_file("cwbzlcz1.zvd.tmp123456"), Entry::kFile, true},
      {user_file("qvrunbz.txt.tmpXyZ789"), Entry::kFile, true},
      {data_file("lmwbcmxz.zvd.replaced.tmpaaaaaa"), Entry::kFile, true},
      {data_file("notes.txt.tmpAb3x9Q"), Entry::kFile, false},
      {data_file("lumocyzk.zvd.tmp"), Entry::kFile, false},
      {data_file("lumocyzk.zvd"), Entry::kFile, false},
      {data_file("aotowbcz.zvd.tmpFOLDER"), Entry::kFolder, false},
      {data_file("lmszsj43.zvd.tmpLINKED"), Entry::kLink, false},
      {data_file("srf_gedit.txt.tmp0a0a0a"), Entry::kFile, true},
      {data_file("setspjp.txt.tmp0a0a0a"), Entry::kFile, true},
      // The data dir's own folders: every save leftover in them is ours.
      {data_file("tp/u1f600.zvd.tmpQ1w2E3"), Entry::kFile, true},
      {data_file("filer/article7.txt.tmpQ1w2E3"), Entry::kFile, true},
      {data_file("filer/article7.txt"), Entry::kFile, false},
  };
  fs::create_directories(data_file("tp"));
  fs::create_directories(data_file("filer"));
  for (const Entry& e : entries) {
    if (e.kind == Entry::kFile && !exists(e.path)) write(e.path, "left over");
    if (e.kind == Entry::kFolder) fs::create_directories(e.path);
    if (e.kind == Entry::kLink) fs::create_symlink(target, e.path);
  }
  // A save of another of our processes in progress holds its file.
  const std::string held = data_file("lmdhzcm.zvd.tmpHELD00");
  write(held, "being written");
  const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  EXPECT_EQ(remove_stale_temp_files(), 8);
  for (const Entry& e : entries) EXPECT_EQ(fs::exists(fs::symlink_status(e.path)), !e.removed) << e.path;
  EXPECT_TRUE(exists(held)) << "a save in progress is left alone";
  EXPECT_EQ(read(target), "not ours");
  EXPECT_EQ(read(data_file("lumocyzk.zvd")), "the saved file");

  ::close(holder);
  EXPECT_EQ(remove_stale_temp_files(), 1) << "once its save is gone it is a leftover too";
  EXPECT_FALSE(exists(held));
}

// Saves and a start-up sweep at the same time: the sweep may find a save's
// file between its creation and its lock, and no save is lost to that.
TEST_F(TempSweepTest, ASweepNeverTakesASaveInProgress) {
  const std::string saved = data_file("lmwbcmxz.zvd");
  std::atomic<bool> saving{true};
  std::atomic<int> failed{0};
  std::thread saver([&] {
    for (int i = 0; i < 2000; ++i) {
      const std::string text = "save " + std::to_string(i);
      if (!wfile_unsynced(saved, text.data(), text.size())) ++failed;
    }
    saving = false;
  });
  int sweeps = 0;
  while (saving) {
    remove_stale_temp_files();
    ++sweeps;
  }
  saver.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(read(saved), "save 1999");
  EXPECT_GT(sweeps, 0);
}

// The leftovers a kill -9 really leaves: a child saves a large file over and
// over and is killed; once a kill has caught it inside a save, the sweep
// finds the temporary file the save had not renamed yet (its lock died with
// the child) and removes it, and the saved file is still whole.
TEST_F(TempSweepTest, ALeftoverOfAKilledSaveIsRemoved) {
  const std::string saved = data_file("lmwbcmxz.zvd");
  const std::string image(8 << 20, 'm');
  ASSERT_TRUE(wfile(saved, image.data(), image.size()));
  auto leftovers = [&] {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(fs::path(saved).parent_path()))
      if (is_save_temp_name(e.path().filename().string())) out.push_back(e.path().string());
    return out;
  };
  for (int attempt = 0; attempt < 50 && leftovers().empty(); ++attempt) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) wfile(saved, image.data(), image.size());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(15 + attempt));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  ASSERT_FALSE(leftovers().empty()) << "no kill landed inside a save";

  EXPECT_GE(remove_stale_temp_files(), 1);
  EXPECT_TRUE(leftovers().empty());
  EXPECT_EQ(fs::file_size(saved), image.size());
}

}  // namespace
