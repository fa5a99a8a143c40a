// Learning through the key service of the real input-method process: what
// one process learned is there after the stop command and a new start, and
// a process killed between saves leaves every data file whole.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "support/qvsrfz_process.h"

namespace {

// The user files a save writes, with the size each must have when whole
// (0: any size, but the same as in the last complete save).
const std::map<std::string, std::size_t> kSavedFiles = {
    {"cwbzlcz1.zvd", 0x10000}, {"lmwbcmxz.zvd", 0x10000}, {"lmdhzcm.zvd", 0x3F00},
    {"srftjsj0.dat", 48},      {"lmszsj43.zvd", 200},     {"lumocyzk.zvd", 0},
    {"lumodhz.zvd", 0},        {"aotowbcz.zvd", 0},
};

class LearningProcessTest : public QvsrfzProcessTest {
 protected:
  std::map<std::string, std::string> saved_files() {
    std::map<std::string, std::string> files;
    for (const auto& [name, size] : kSavedFiles)
      if (exists(data_file(name))) files[name] = read(data_file(name));
    return files;
  }

  std::uint32_t characters_counted() {
    const std::string record = read(data_file("srftjsj0.dat"));
    if (record.size() < 12) return 0;
    std::uint32_t count = 0;
    std::memcpy(&count, record.data() + 8, 4);
    return count;
  }

};

// The candidate key of 说过 for "shuiguo" on the generated data.
constexpr char kShuoguoDigit = '2';

// 你 is "wqiy", 好 "vbg"; the comma ends the sentence 你好你好.
constexpr char kSentence[] = "wqiy vbg wqiy vbg ,";

TEST_F(LearningProcessTest, LearningSurvivesTheStopCommandAndANewStart) {
  prepare_wubi_settings();
  start();
  EXPECT_EQ(type(kSentence).substr(0, 12), "你好你好");
  stop();
  EXPECT_FALSE(exists(socket_));
  const std::uint32_t counted = characters_counted();
  EXPECT_GE(counted, 4u);

  start();
  EXPECT_EQ(type("wqiy "), "你");
  // The semicolon prompt, then '.', commits the predicted rest of the
  // remembered sentence.
  EXPECT_EQ(type(";."), "好你好");
  stop();
  EXPECT_GT(characters_counted(), counted) << "the counter went on from the saved value";
}

TEST_F(LearningProcessTest, KillBetweenSavesLeavesEveryFileWhole) {
  prepare_wubi_settings();
  start();
  type(kSentence);
  stop();
  const std::map<std::string, std::string> first = saved_files();
  ASSERT_EQ(first.count("cwbzlcz1.zvd"), 1u);

  // Learning that was never saved is simply lost; the files stay as saved.
  start();
  type("vbg wqiy vbg wqiy ,");
  kill_process();
  EXPECT_EQ(saved_files(), first);

  // Kills that may come in the middle of a save: every file is the old or
  // the new version, whole.
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    start();
    type("vbg vbg wqiy ,");
    std::thread killer([this, round] {
      std::this_thread::sleep_for(std::chrono::microseconds(300 * round));
      ::kill(pid_, SIGKILL);
    });
    exchange(kCmdWindow, "2");  // focus out: the user data is saved
    killer.join();
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    const auto files = saved_files();
    for (const auto& [name, size] : kSavedFiles) {
      if (!first.count(name)) continue;
      ASSERT_TRUE(files.count(name)) << name << " vanished";
      const std::size_t expected = size != 0 ? size : first.at(name).size();
      EXPECT_EQ(files.at(name).size(), expected) << name << " is not whole";
    }
  }
  // The data still loads and the first sentence is still remembered.
  start();
  EXPECT_EQ(type("wqiy ;."), "你好你好");
  stop();
}

// A Pinyin phrase chosen past the composed sentence leads for the same keys
// after the stop command and a new start, as it did in the session.
TEST_F(LearningProcessTest, APinyinChoiceLeadsAgainAfterANewStart) {
  start(false);
  ASSERT_EQ(type("shuiguo "), "水果") << "the composed sentence comes first";
  ASSERT_EQ(type("shuiguo" + std::string(1, kShuoguoDigit)), "说过");
  EXPECT_EQ(type("shuiguo "), "说过") << "within the session";
  stop();

  start(false);
  EXPECT_EQ(type("shuiguo "), "说过");
  stop();
}

// The data dir's regular files, name and bytes.
std::map<std::string, std::string> data_dir_files(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

std::set<std::string> differing(const std::map<std::string, std::string>& a,
                                const std::map<std::string, std::string>& b) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : a)
    if (!b.count(name) || b.at(name) != bytes) names.insert(name);
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) names.insert(name);
  return names;
}

// Privacy mode (settings byte 71): Wubi, Pinyin and an English word typed
// in one session leave the data dir as a session without typing leaves it,
// but for the typing counts and the settings (the mode switches). The same
// session without privacy mode shows what the comparison would catch.
TEST_F(LearningProcessTest, PrivacyModeRecordsNothingOfWhatIsTyped) {
  constexpr std::uint32_t kCtrlR = 0xFFE4;   // Wubi <-> Pinyin
  constexpr std::uint32_t kShiftR = 0xFFE2;  // English on
  const std::string dir = std::filesystem::path(data_file("x")).parent_path().string();
  auto session = [&](bool privacy, bool typing) {
    std::filesystem::remove_all(dir);
    getlmwbdir();
    prepare_settings({{94, 1}, {71, privacy ? 1 : 0}});
    start();
    if (typing) {
      type(kSentence);
      type("wqiy vbg ;");
      exchange(kCmdKey, {}, kCtrlR);
      type("nihao zhongguo nihao ,");
      exchange(kCmdKey, {}, kShiftR);
      type("hello world ");
    }
    stop();
    return data_dir_files(dir);
  };
  const auto quiet = session(true, false);
  const auto typed = session(true, true);
  const std::set<std::string> allowed = {"srftjsj0.dat", "lmszsj43.zvd"};
  for (const std::string& name : differing(quiet, typed))
    EXPECT_TRUE(allowed.count(name)) << name << " learned from what was typed in privacy mode";
  EXPECT_TRUE(typed.count("srftjsj0.dat")) << "the typing counts are still kept";

  const auto learning = session(false, true);
  EXPECT_TRUE(differing(quiet, learning).count("cwbzlcz1.zvd")) << "outside privacy mode sentences are learned";
}

}  // namespace
