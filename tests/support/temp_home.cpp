/*
 * Gives a test a fresh directory tree with its own home and install directories and points the
 * environment at them. SetUp saves the previous variables, and TearDown puts them back before
 * deleting the tree.
 */
#include "support/temp_home.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/dirs.h"
#include "common/fileio.h"
#include "common/dataload.h"
#include "common/settings.h"

#include <cstring>

namespace fs = std::filesystem;

void TempHome::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "divovazedu-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so `pattern` holds the real path only after this call.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  home_ = root_ + "/home";
  install_ = root_ + "/install";
  fs::create_directories(home_);
  fs::create_directories(install_);
  // The flag lets TearDown tell a variable that was unset from one that was empty.
  if (const char* h = std::getenv("HOME")) had_home_ = true, saved_home_ = h;
  if (const char* i = std::getenv(kInstallDirEnv)) had_install_ = true, saved_install_ = i;
  ::setenv("HOME", home_.c_str(), 1);
  ::setenv(kInstallDirEnv, install_.c_str(), 1);
  getlmwbdir();
}

void TempHome::TearDown() {
  if (had_home_) ::setenv("HOME", saved_home_.c_str(), 1);
  else ::unsetenv("HOME");
  if (had_install_) ::setenv(kInstallDirEnv, saved_install_.c_str(), 1);
  else ::unsetenv(kInstallDirEnv);
  std::error_code ec;
  // The error_code overload keeps a failed deletion from throwing.
  fs::remove_all(root_, ec);
}

void TempHome::write(const std::string& path, std::string_view bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string TempHome::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TempHome::exists(const std::string& path) { return fs::exists(path); }

std::string TempHome::data_file(std::string_view name) const {
  return home_ + "/.vozerev/" + std::string(name);
}
std::string TempHome::user_file(std::string_view name) const {
  return home_ + "/vero8/" + std::string(name);
}
std::string TempHome::install_file(std::string_view name) const {
  return install_ + "/" + std::string(name);
}

// Changes only the environment variable: install_file() still points into the temporary tree.
bool TempHome::use_generated_data() {
  ::setenv(kInstallDirEnv, (std::string(TEST_BINARY_DIR) + "/../install-dir").c_str(), 1);
  getlmwbdir();
  return file_exist(install_path("cwb.ov1")) != 0;
}

bool TempHome::load_generated_data_in_wubi_mode() {
  if (!use_generated_data()) return false;
  std::memset(&szsj1, 0, sizeof szsj1);
  loadszsjFile();
  // Set between loadszsjFile() and lmloadwj(), so the data loads with these modes in force.
  szsj1.pinyin_mode = 0;
  szsj1.free_form_wubi = 0;
  szsj1.english_mode = 0;
  fywbbz = 0;
  return lmloadwj() == 1;
}
