// The sentence model's generator refuses a language model whose word pairs
// it cannot read or check, with the reason, rather than building a weaker
// model from what the library answers one pair at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/spawn.h"
#include "tests/support/temp_home.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class GenPinyinLm : public TempHome {};

// libime's own model with the end of its word list cut off: the library
// still loads it (it reads the words by their hashes), but the pairs read
// from the file no longer name the words the library scores.
TEST_F(GenPinyinLm, RefusesAModelItCannotCheck) {
  const std::string syllables = std::string(TEST_BINARY_DIR) + "/../install-dir/pyqspmb.txt";
  ASSERT_TRUE(std::filesystem::exists(syllables)) << "the Pinyin tables have not been generated";
  const std::string model = read_file(LIBIME_LM);
  ASSERT_GT(model.size(), 1000u);
  const std::string damaged = home() + "/zh_CN.lm";
  std::ofstream(damaged, std::ios::binary).write(model.data(), static_cast<std::streamsize>(model.size() - 2));
  const std::string out = home() + "/out";
  std::filesystem::create_directories(out);
  std::filesystem::copy_file(syllables, out + "/pyqspmb.txt");

  std::string output;
  const ProcessResult result =
      spawn_capture({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", GEN_PINYIN_LM, "--out", out, "--lm", damaged},
                    output, 1 << 20, std::chrono::minutes(10));
  EXPECT_TRUE(result.exited_with(1)) << output;
  EXPECT_NE(output.find("gen_pinyin_lm: " + damaged + ": the word list does not match"), std::string::npos)
      << output;
  EXPECT_FALSE(std::filesystem::exists(out + "/pyjzmx.dat"));
}

}  // namespace
