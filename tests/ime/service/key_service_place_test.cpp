// Where the key service's socket and lock go, as the process and the
// add-ons both look it up, and what keeps the process from serving when its
// lock cannot be made. Tests run as root, who may write into any folder: a
// file standing in the data folder's place denies root as it denies a user.
#include "common/key_service_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "common/dirs.h"
#include "ime/service/key_service.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

class KeyServicePlaceTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) saved_runtime_ = runtime;
    runtime_ = home() + "/runtime";
    fs::create_directories(runtime_);
    ::chmod(runtime_.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    getlmwbdir();
  }
  void TearDown() override {
    if (saved_runtime_.empty()) {
      ::unsetenv("XDG_RUNTIME_DIR");
    } else {
      ::setenv("XDG_RUNTIME_DIR", saved_runtime_.c_str(), 1);
    }
    TempHome::TearDown();
  }
  // The data folder replaced by a file: nothing can be made in it.
  void data_folder_unusable() {
    fs::remove_all(lmpath);
    write(lmpath, "not a folder");
  }
  std::string runtime_;
  std::string saved_runtime_;
};

TEST_F(KeyServicePlaceTest, AWritableDataFolderHoldsTheSocket) {
  const KeyServicePlace place = key_service_place();
  EXPECT_EQ(place.socket, lmpath + "/RURUR_SERVICE_XZWB");
  EXPECT_TRUE(place.in_data_dir);
  EXPECT_EQ(place.problem, "");
  EXPECT_FALSE(exists(runtime_ + "/divovazedu")) << "nothing made where it is not used";
}

// A data folder the process cannot write: the socket goes to a private
// folder of the runtime dir, made 0700, and the lookup finds the same path
// again (the add-on and the process must agree).
TEST_F(KeyServicePlaceTest, AnUnwritableDataFolderSendsTheSocketToThePrivateRuntimeFolder) {
  data_folder_unusable();
  const KeyServicePlace place = key_service_place();
  EXPECT_EQ(place.socket, runtime_ + "/divovazedu/RURUR_SERVICE_XZWB");
  EXPECT_FALSE(place.in_data_dir);
  struct stat info {};
  ASSERT_EQ(::lstat((runtime_ + "/divovazedu").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(key_service_place().socket, place.socket);
  EXPECT_EQ(key_service_socket_path(), place.socket);
}

// No private folder to stand in: no socket, and the reason names both.
TEST_F(KeyServicePlaceTest, WithoutAUsableRuntimeFolderTheReasonNamesBoth) {
  data_folder_unusable();
  struct Case {
    const char* what;
    std::function<void(const std::string& runtime)> prepare;
    const char* reason;
  };
  const Case cases[] = {
      {"no XDG_RUNTIME_DIR", [](const std::string&) { ::unsetenv("XDG_RUNTIME_DIR"); },
       "XDG_RUNTIME_DIR is not set"},
      {"a runtime dir open to others", [](const std::string& runtime) { ::chmod(runtime.c_str(), 0755); },
       "open to other users"},
      {"a link in the folder's place",
       [](const std::string& runtime) { fs::create_directory_symlink("/tmp", runtime + "/divovazedu"); },
       "not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string runtime = home() + "/runtime-" + std::to_string(&c - cases);
    fs::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    c.prepare(runtime);
    const KeyServicePlace place = key_service_place();
    EXPECT_EQ(place.socket, "");
    EXPECT_NE(place.problem.find("the data folder " + lmpath + " is not writable (Not a directory)"),
              std::string::npos)
        << place.problem;
    EXPECT_NE(place.problem.find(c.reason), std::string::npos) << place.problem;
  }
}

// A lock that cannot be opened is not another process: the reason comes
// back; a lock another process holds is "taken", with no reason.
TEST_F(KeyServicePlaceTest, ALockThatCannotBeOpenedIsNoOtherProcess) {
  const std::string path = key_service_socket_path();
  fs::create_directories(path + ".lock");  // even root cannot open a folder for writing
  const KeyServiceLock refused = take_key_service_lock(path);
  EXPECT_EQ(refused.fd, -1);
  EXPECT_FALSE(refused.taken);
  EXPECT_EQ(refused.problem, "cannot open " + path + ".lock: Is a directory");
  fs::remove(path + ".lock");

  const KeyServiceLock first = take_key_service_lock(path);
  ASSERT_GE(first.fd, 0);
  const KeyServiceLock second = take_key_service_lock(path);
  EXPECT_EQ(second.fd, -1);
  EXPECT_TRUE(second.taken);
  EXPECT_EQ(second.problem, "");
  ::close(first.fd);
}

}  // namespace
