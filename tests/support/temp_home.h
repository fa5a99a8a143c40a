// A fresh temporary HOME and install dir for every test that touches files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

class TempHome : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Folders of this test: the fake home, and the install dir it points at.
  const std::string& home() const { return home_; }
  const std::string& install() const { return install_; }

  // Points the install dir at the build tree's generated data; false when
  // it has not been generated (the caller skips).
  bool use_generated_data();
  // use_generated_data(), the shipped settings in Wubi mode, and the whole
  // load into the data block; false when there is no generated data.
  bool load_generated_data_in_wubi_mode();

  // Writes a file with the given bytes, creating folders as needed.
  static void write(const std::string& path, std::string_view bytes);
  static std::string read(const std::string& path);
  static bool exists(const std::string& path);
  std::string data_file(std::string_view name) const;
  std::string user_file(std::string_view name) const;
  std::string install_file(std::string_view name) const;

 private:
  std::string root_;
  std::string home_;
  std::string install_;
  std::string saved_home_;
  std::string saved_install_;
  bool had_home_ = false;
  bool had_install_ = false;
};
