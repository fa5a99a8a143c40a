/*
 * Runs the file helpers against a temporary home: directory setup, lookup by bare name, whole-file
 * writes, copying, renaming aside and the debug log. Names are resolved through the globals
 * lmpath, lmyhpath and lmexepath, which are already filled when a test body starts. getlmwbdir()
 * works them out again from HOME, so a test that calls it under another HOME has to put HOME back
 * and call it once more.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "support/temp_home.h"

namespace {

class FilesTest : public TempHome {};

TEST_F(FilesTest, DirectoriesArePrivateAndMarked) {
  // No call to getlmwbdir() comes first, so this checks the state the fixture leaves behind.
  EXPECT_EQ(lmpath, home() + "/.vozerev");
  EXPECT_EQ(lmyhpath, home() + "/vero8");
  EXPECT_EQ(lmexepath, install());
  for (const std::string& dir : {lmpath, lmyhpath}) {
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0) << dir;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
    // The 10-byte readme.txt is the marker that the next test relies on.
    EXPECT_EQ(read(dir + "/readme.txt").size(), 10u);
  }
  EXPECT_EQ(read(data_file("lmexepath.txt")), install());
}

TEST_F(FilesTest, ExistingMarkerMeansNothingIsCreatedAgain) {
  // A marker present: the folder is left as the user has it.
  ::chmod(lmpath.c_str(), 0750);
  // Creating the folder afresh would bring back 0700, so 0750 surviving this call shows that the
  // marker stopped it.
  getlmwbdir();
  struct stat st {};
  ::stat(lmpath.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
}

TEST_F(FilesTest, WithoutHomeThePasswordDatabaseHomeIsUsed) {
  ::unsetenv("HOME");
  // The local name hides the fixture's home(), which is why the restore below needs this->home().
  const std::string home = home_dir();
  EXPECT_FALSE(home.empty());
  EXPECT_NE(home, "/home");
  ::setenv("HOME", this->home().c_str(), 1);
}

// HOME is 5 + kMaxPath bytes here, over the limit before any folder name is added. A truncated
// path could point at some other folder, so the paths become empty instead, and reads then give 0
// and writes false.
TEST_F(FilesTest, OverlongHomeIsRefusedNotTruncated) {
  ::setenv("HOME", ("/tmp/" + std::string(kMaxPath, 'h')).c_str(), 1);
  getlmwbdir();
  EXPECT_TRUE(lmpath.empty());
  EXPECT_TRUE(data_path("lmszsj43.zvd").empty());
  char buf[8];
  EXPECT_EQ(lmreadwj("lmszsj43.zvd", buf, sizeof buf, kDataOnly), 0u);
  EXPECT_FALSE(lmwsjwj("x.txt", "abc", 3));
  ::setenv("HOME", home().c_str(), 1);
  // The globals outlive this test body; without this call lmpath would stay empty.
  getlmwbdir();
}

TEST_F(FilesTest, LookupOrderFollowsTheRule) {
  // Which copies exist -> which one each rule reads ("" = none).
  struct Case {
    bool in_data, in_install, in_user;
    int where;
    const char* expect;
  } cases[] = {
      {true, true, false, kDataThenInstall, "data"},  {false, true, false, kDataThenInstall, "install"},
      {false, false, true, kDataThenInstall, ""},     {true, true, false, kInstallOnly, "install"},
      {true, false, false, kInstallOnly, ""},         {true, true, false, kDataOnly, "data"},
      {false, true, false, kDataOnly, ""},            {true, true, true, kUserOnly, "user"},
      {true, true, false, kUserOnly, ""},
  };
  int i = 0;
  for (const Case& c : cases) {
    // A fresh name for each case keeps copies written by an earlier case from satisfying a later
    // one.
    const std::string name = "f" + std::to_string(i++) + ".zvd";
    if (c.in_data) write(data_file(name), "data");
    if (c.in_install) write(install_file(name), "install");
    if (c.in_user) write(user_file(name), "user");
    char buf[16] = {};
    const std::size_t n = lmreadwj(name, buf, sizeof buf - 1, c.where);
    EXPECT_EQ(std::string(buf, n), c.expect) << name << " where=" << c.where;
    // lmopen must follow the same rule as lmreadwj: no handle exactly where the read found
    // nothing.
    LmFile f = lmopen(name, 1, c.where);
    EXPECT_EQ(f.not_found(), std::string(c.expect).empty()) << name;
  }
}

// The result is 0 for no copy, 1 for the data dir and 2 for the install dir. With both present the
// data copy wins, so the last call gives 1 although "INST" is still there.
TEST_F(FilesTest, ReadqvsjwjTellsWhichCopyWasRead) {
  char buf[8] = {};
  EXPECT_EQ(readqvsjwj("s.zvd", buf, sizeof buf), 0);
  write(install_file("s.zvd"), "INST");
  EXPECT_EQ(readqvsjwj("s.zvd", buf, sizeof buf), 2);
  write(data_file("s.zvd"), "DATA");
  EXPECT_EQ(readqvsjwj("s.zvd", buf, 4), 1);
  EXPECT_EQ(std::string(buf, 4), "DATA");
}

TEST_F(FilesTest, WrappersBehaveLikeTheStandardCalls) {
  const std::string path = data_file("w.bin");
  EXPECT_EQ(get_file_size(path), -1);
  EXPECT_EQ(file_exist(path), 0);
  {
    // The inner block ends the handle's life before the size is checked by path.
    LmFile f = lmcreat(path);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(lmwrite(f, "0123456789", 10), 10u);
  }
  EXPECT_EQ(get_file_size(path), 10);
  LmFile f = lmopen0(path, 2);
  ASSERT_TRUE(f.ok());
  // An offset of 5 from the end would be position 15 with plain lseek; here the offset does not
  // count and the result is 10.
  EXPECT_EQ(lmseek(f, 5, 2), 10) << "whence 2 gives the size, not a position";
  // Success is 0, not the new position 3. That the position did move shows in the next read, which
  // gives '3'.
  EXPECT_EQ(lmseek(f, 3, SEEK_SET), 0);
  char c[2] = {};
  EXPECT_EQ(lmread(f, c, 1), 1u);
  EXPECT_EQ(c[0], '3');
  lmclose(f);
  lmclose(f);  // closing twice, or a not-found handle, is harmless
  LmFile missing = lmopen("nowhere.zvd", 1, kDataThenInstall);
  EXPECT_TRUE(missing.not_found());
  lmclose(missing);
  EXPECT_EQ(lmread(missing, c, 1), 0u);
  EXPECT_EQ(lmseek(missing, 0, 2), -1);
}

TEST_F(FilesTest, WholeFileWritesAreAtomicAndReportFailure) {
  EXPECT_TRUE(lmwsjwj("a.txt", "first", 5));
  // Shorter than the first text on purpose: writing over it in place would leave "2ndst".
  EXPECT_TRUE(lmwsjwj("a.txt", "2nd", 3));
  EXPECT_EQ(read(data_file("a.txt")), "2nd");
  // The last argument 1 sends the file to the user dir instead of the data dir.
  EXPECT_TRUE(lmwsjwj0("u.txt", "user", 4, 1));
  EXPECT_EQ(read(user_file("u.txt")), "user");
  // No temporary file is left behind.
  for (const std::string& dir : {lmpath, lmyhpath})
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  // A folder that does not exist: reported, nothing created.
  EXPECT_FALSE(wfile(home() + "/missing/dir/x.txt", "x", 1));
  // An existing file keeps its permissions when replaced.
  ::chmod(data_file("a.txt").c_str(), 0640);
  EXPECT_TRUE(lmwsjwj("a.txt", "third", 5));
  struct stat st {};
  ::stat(data_file("a.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FilesTest, CopyFileCopiesExactlyAndFailsCleanly) {
  std::string big(10000, '\0');
  // As 7 is odd, i * 7 runs through all 256 byte values before repeating, so a copy that stops at
  // a zero byte or alters line ends would differ.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  write(data_file("src.bin"), big);
  EXPECT_EQ(CopyFileA(data_file("src.bin"), data_file("dst.bin")), 1);
  EXPECT_EQ(read(data_file("dst.bin")), big);
  // Without truncation the last 10000 'x' bytes would remain behind the copied data.
  write(data_file("dst.bin"), std::string(20000, 'x'));  // a longer old target
  EXPECT_EQ(CopyFileA(data_file("src.bin"), data_file("dst.bin")), 1);
  EXPECT_EQ(read(data_file("dst.bin")), big);
  EXPECT_EQ(CopyFileA(data_file("none.bin"), data_file("dst.bin")), 0);
  EXPECT_EQ(read(data_file("dst.bin")), big) << "a failed copy leaves the target alone";
  EXPECT_EQ(CopyFileA(data_file("src.bin"), home() + "/no/such/dir"), 0);
}

TEST_F(FilesTest, RenameAsideKeepsTheDamagedFile) {
  write(data_file("lumocyzk.zvd"), "short");
  const std::string moved = rename_aside(data_file("lumocyzk.zvd"));
  EXPECT_FALSE(exists(data_file("lumocyzk.zvd")));
  EXPECT_EQ(read(moved), "short");
  write(data_file("lumocyzk.zvd"), "again");
  // The second damaged file needs a name of its own, even right after the first, or it would
  // replace the copy already kept.
  const std::string moved2 = rename_aside(data_file("lumocyzk.zvd"));
  EXPECT_NE(moved, moved2);
  EXPECT_EQ(read(moved), "short");
  EXPECT_EQ(read(moved2), "again");
}

// The size is tested before the line is added: 4096 bytes still grow to 4101, while 4097 are
// dropped and only the 5 bytes of "abc\r\n" remain. A case with 0 existing bytes starts without a
// log file.
TEST_F(FilesTest, DebugLogRestartsAbove4096Bytes) {
  const std::string log = user_file("lmdebug.txt");
  struct Case {
    std::size_t existing;
    std::size_t after;
  } cases[] = {{4096, 4096 + 5}, {4097, 5}, {0, 5}};
  for (const Case& c : cases) {
    if (c.existing) write(log, std::string(c.existing, 'x'));
    else ::unlink(log.c_str());
    wlmdbg("abc");
    EXPECT_EQ(read(log).size(), c.after) << c.existing;
    EXPECT_EQ(read(log).substr(read(log).size() - 5), "abc\r\n");
  }
}

TEST_F(FilesTest, DebugLogCutsLongLinesOnACharacterBoundary) {
  const std::string log = user_file("lmdebug.txt");
  std::string text;
  for (int i = 0; i < 200; ++i) text += "\xe4\xb8\xad";  // 600 bytes of UTF-8
  wlmdbg(text);
  // The whole log counts as one line, which holds only while nothing else has been logged in this
  // test.
  const std::string line = read(log);
  ASSERT_GE(line.size(), 2u);
  const std::string body = line.substr(0, line.size() - 2);
  EXPECT_LE(body.size(), kMaxLogText);
  // Every character is three bytes long, so a remainder would mean that the cut split one.
  EXPECT_EQ(body.size() % 3, 0u);
  // Without a user dir the line is dropped quietly.
  lmyhpath.clear();
  // Nothing is compared afterwards; the check is that the call returns normally.
  wlmdbg("dropped");
}

}  // namespace
