// Saving the user's learning: what each mode writes, byte-identical round
// trips, scrambling only in copies, failures reported and nothing lost.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/common/dataload_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace dataload_fixtures;

// Every file the saver may write.
const char* const kUserFiles[] = {
    "srftjsj0.dat", "lmszsj43.zvd", "lumopyck.zvd", "cyoutdhz.zvd", "lmpyjm2.txt",
    "pycz23.txt",   "lumocyzk.zvd", "lumodhz.zvd",  "lmgbkhz.zvd",  "cwbzlcz1.zvd",
    "aotowbcz.zvd", "lmwbcmxz.zvd", "lmdhzcm.zvd",  "fywbcz23.txt", "lmwbjm2.txt",
};

// Writes beyond this size fail for the whole process while it lives, the
// way a full disk would; the old files must survive.
class FileSizeLimit {
 public:
  // Only a write that would grow a file past the limit fails, so files smaller than the limit can
  // still be written while this object lives.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // The default action of SIGXFSZ ends the process. With it ignored, the oversized write returns
    // an error that the saver can report.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may raise
    // the soft one again without privileges.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit goes back first, while the signal is still ignored, so no write can meet the low
  // limit with the old handler in place.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

// The tests share one path: ship() lays out the files, load() fills the block, the test changes
// the block and sets lmstrat3, and wlmyjwj() or a reload through readbmpczwj() saves. The results
// are then read back from the data directory.
class SaveTest : public LoadedBlock {
 protected:
  // Shipped data for both dictionary modes and the lists.
  void ship() {
    // The Wubi dictionary and both character lists are stored plain, while the Pinyin dictionary,
    // the syllable table and the phrases are stored scrambled. The phrases go straight into the
    // data directory, so a test that checks whether they were written has to remove them first.
    write(install_file("lumocyzk.zvd"), wubi_dictionary());
    write(install_file("lumopyck.zvd"), scrambled0(pinyin_dictionary()));
    write(install_file("lumodhz.zvd"), gb_list());
    write(install_file("lmgbkhz.zvd"), gbk_list());
    write(install_file("cyoutdhz.zvd"), scrambled1(filled(2478, '\x31')));
    write(data_file("aotowbcz.zvd"), scrambled0("\xB0\xA1\xB0\xA2; "));
  }

  // Data-dir files and their bytes, the start-up's empty creations left out.
  std::map<std::string, std::string> user_files() const {
    std::map<std::string, std::string> files;
    for (const char* name : kUserFiles)
      if (exists(data_file(name))) files[name] = read(data_file(name));
    return files;
  }
  // Called after load() and before the save, so that whatever exists afterwards was written by
  // that save. A name that is already absent is no error.
  void remove_user_files() {
    for (const char* name : kUserFiles) fs::remove(data_file(name));
  }

  // Block k starts at 200 * k, so the one for 'c' (k = 2) starts at +400. Two bytes of
  // first_character, one GB character, follow the letter pair of block 'a'; the other blocks stay
  // blank after theirs.
  static void set_letter_blocks(const char* first_character) {
    char* blocks = base() + lmmem0.memo_off + 84080;
    // 26 blocks of 200 bytes, each beginning with its letter twice.
    std::memset(blocks, ' ', 5200);
    for (int k = 0; k < 26; ++k) blocks[200 * k] = blocks[200 * k + 1] = static_cast<char>('a' + k);
    std::memcpy(blocks + 2, first_character, 2);
  }
};

struct ModeCase {
  const char* label;
  int pinyin_mode;
  int english_mode;
  bool free_form;  // the free-form library's tags stand in the block
  std::set<std::string> written;
};

TEST_F(SaveTest, EachModeWritesItsOwnFiles) {
  // These six belong to both ordinary dictionary modes. with() adds the two files common to all
  // four cases and the mode's own, giving nine for Wubi and twelve for Pinyin.
  const std::set<std::string> common = {"lumodhz.zvd",  "lmgbkhz.zvd",  "cwbzlcz1.zvd",
                                        "aotowbcz.zvd", "lmwbcmxz.zvd", "lmdhzcm.zvd"};
  auto with = [&](std::set<std::string> extra) {
    extra.insert(common.begin(), common.end());
    extra.insert({"srftjsj0.dat", "lmszsj43.zvd"});
    return extra;
  };
  const ModeCase cases[] = {
      {"Wubi", 0, 0, false, with({"lumocyzk.zvd"})},
      {"Pinyin", 1, 0, false, with({"lumopyck.zvd", "cyoutdhz.zvd", "lmpyjm2.txt", "pycz23.txt"})},
      {"free-form Wubi",
       0,
       0,
       true,
       {"srftjsj0.dat", "lmszsj43.zvd", "fywbcz23.txt", "lmwbjm2.txt", "cwbzlcz1.zvd"}},
      {"English", 0, 1, false, {"srftjsj0.dat", "lmszsj43.zvd", "cwbzlcz1.zvd"}},
  };
  ship();
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.label);
    szsj1.pinyin_mode = static_cast<std::uint8_t>(c.pinyin_mode);
    // English is switched off for the load and set only afterwards, so the English case saves from
    // a block that was loaded in Wubi mode.
    szsj1.english_mode = 0;
    load();
    szsj1.english_mode = static_cast<std::uint8_t>(c.english_mode);
    if (c.free_form) {
      // The tags are placed after load(), which leaves the block with an ordinary Wubi dictionary
      // in this case.
      std::memcpy(base() + lmmem0.dict_off, "SW", 2);
      set_dict_tags(base(), kTagFreeForm);
    }
    set_letter_blocks(c.pinyin_mode ? "\xB0\xA1" : "\xB9\xA4");
    remove_user_files();

    lmstrat3 = 1;
    lmstrat2 = 1;  // a settings change is due as well
    EXPECT_EQ(wlmyjwj(base()), 1);
    std::set<std::string> written;
    for (const auto& [name, bytes] : user_files()) written.insert(name);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(lmstrat2.load(), 0);
    // A completed dictionary save is done; free-form and English keep
    // saving at every call.
    EXPECT_EQ(lmstrat3.load(), c.free_form || c.english_mode ? 1 : 0);
  }
}

// With lmstrat3 at 0 the save still returns 1: having nothing to do counts as success.
TEST_F(SaveTest, NothingIsSavedWhileNothingChanged) {
  ship();
  load();
  remove_user_files();
  lmstrat3 = 0;
  EXPECT_EQ(wlmyjwj(base()), 1);
  EXPECT_TRUE(user_files().empty());
}

TEST_F(SaveTest, LoadSaveReloadSaveGivesTheSameBytes) {
  for (int pinyin : {0, 1}) {
    SCOPED_TRACE(pinyin ? "Pinyin" : "Wubi");
    // The whole data directory goes, so the Pinyin round starts without the files the Wubi round
    // saved. getlmwbdir() has to run before ship(), which writes the phrases into that directory.
    fs::remove_all(fs::path(data_file("x")).parent_path());
    getlmwbdir();
    ship();
    szsj1.pinyin_mode = static_cast<std::uint8_t>(pinyin);
    load();
    set_letter_blocks(pinyin ? "\xB0\xA1" : "\xB9\xA4");
    lmstrat3 = 1;
    ASSERT_EQ(wlmyjwj(base()), 1);
    const auto first = user_files();

    // The letter blocks are not set again, so the second save can only match if they came back
    // from the files of the first.
    load();
    lmstrat3 = 1;
    ASSERT_EQ(wlmyjwj(base()), 1);
    const auto second = user_files();
    // One fewer than the nine and twelve of EachModeWritesItsOwnFiles, because lmstrat2 is not
    // raised here.
    EXPECT_EQ(first.size(), pinyin ? 11u : 8u);
    for (const auto& [name, bytes] : first) {
      ASSERT_TRUE(second.count(name)) << name;
      // Compared inside EXPECT_TRUE so that a mismatch prints the file's name, not its binary
      // contents.
      EXPECT_TRUE(second.at(name) == bytes) << name << " differs after reload";
    }
  }
}

TEST_F(SaveTest, SavingScramblesCopiesNeverTheLiveBlock) {
  ship();
  szsj1.pinyin_mode = 1;
  load();
  // The snapshots are taken before the save. They serve twice: the block must still equal them,
  // and the files must equal their scrambled form.
  const std::string dict = bytes_at(lmmem0.dict_off, lmmem0.pydict_len);
  const std::string syllables = bytes_at(lmmem0.hzbs_off + 43572, 2478);
  const std::string phrases = bytes_at(lmmem0.autocz_off, 0x10000);
  lmstrat3 = 1;
  ASSERT_EQ(wlmyjwj(base()), 1);

  EXPECT_EQ(bytes_at(lmmem0.dict_off, dict.size()), dict);
  EXPECT_EQ(bytes_at(lmmem0.hzbs_off + 43572, 2478), syllables);
  EXPECT_EQ(bytes_at(lmmem0.autocz_off, 0x10000), phrases);
  EXPECT_EQ(read(data_file("lumopyck.zvd")), scrambled0(dict));
  EXPECT_EQ(read(data_file("cyoutdhz.zvd")), scrambled1(syllables));
  EXPECT_EQ(read(data_file("aotowbcz.zvd")), scrambled0("\xB0\xA1\xB0\xA2; "));

  // A save that fails half-way leaves the block as plain as before.
  lmstrat3 = 1;
  {
    // The syllable table alone has 2478 bytes and cannot be written under this limit. The braces
    // lift the limit before the block is checked.
    FileSizeLimit limit(1000);
    EXPECT_EQ(wlmyjwj(base()), 0);
  }
  EXPECT_EQ(bytes_at(lmmem0.dict_off, dict.size()), dict);
  EXPECT_EQ(bytes_at(lmmem0.hzbs_off + 43572, 2478), syllables);
}

TEST_F(SaveTest, DamagedPinyinDictionaryIsNotWritten) {
  ship();
  szsj1.pinyin_mode = 1;
  load();
  // The section of Q starts "QR".
  char* dict = base() + lmmem0.dict_off;
  // Sections are indexed from A = 0, so 16 is Q. The offset table starts two bytes into the
  // dictionary, and its entries count from the dictionary's start.
  dict[getpyczlong0(dict + 2, 16) + 1] = 'R';
  remove_user_files();
  // Removed so that the log line found below must come from this save.
  fs::remove(user_file("lmdebug.txt"));
  lmstrat3 = 1;

  EXPECT_EQ(wlmyjwj(base()), 0);
  std::set<std::string> written;
  for (const auto& [name, bytes] : user_files()) written.insert(name);
  // The damage also holds back the lists, the phrases and the other Pinyin files, not just the
  // dictionary. lmstrat3 stays 1, so the save remains due.
  EXPECT_EQ(written, (std::set<std::string>{"srftjsj0.dat", "cwbzlcz1.zvd"}));
  EXPECT_EQ(xzwberrbz0, 2);
  EXPECT_EQ(lmstrat3.load(), 1);
  EXPECT_NE(read(user_file("lmdebug.txt")).find("ifpyczwjjg-000000wParam=0 "), std::string::npos);
}

TEST_F(SaveTest, GuardOverwrittenKeepsThatListOffDisk) {
  ship();
  load();
  // ship() put aotowbcz.zvd into the data directory, so without this the check for its absence
  // would fail.
  remove_user_files();
  base()[lmmem0.gbchars_off - 2] = 0;
  base()[lmmem0.autocz_off + 0xFFFF] = 0;
  lmstrat3 = 1;
  // A list skipped because of its guard does not make the save fail, and the GBK list, whose
  // guards are intact, is still written.
  EXPECT_EQ(wlmyjwj(base()), 1);
  EXPECT_FALSE(exists(data_file("lumodhz.zvd")));
  EXPECT_FALSE(exists(data_file("aotowbcz.zvd")));
  EXPECT_TRUE(exists(data_file("lmgbkhz.zvd")));
}

TEST_F(SaveTest, PhrasesMadeAfterTheLoadAreSaved) {
  ship();
  load();
  // Twelve bytes, where the shipped list had six. The file must hold all twelve, so the length has
  // to be taken from the block at save time and not from the load.
  const std::string added = "\xB0\xA1\xB0\xA2; \xC4\xE3\xBA\xC3; ";
  std::memcpy(base() + lmmem0.autocz_off, added.data(), added.size());
  lmstrat3 = 1;
  ASSERT_EQ(wlmyjwj(base()), 1);
  EXPECT_EQ(read(data_file("aotowbcz.zvd")), scrambled0(added));

  load();
  EXPECT_EQ(bytes_at(lmmem0.autocz_off, added.size()), added);
}

TEST_F(SaveTest, ReloadSavesTheLearningFirst) {
  ship();
  load();
  char* sentences = base() + lmmem0.sentmem_off;
  std::memcpy(sentences, "\xCE\xD2\xC3\xC7", 4);  // learned since the load
  base()[lmmem0.memo_off + 5] = 'L';
  lmstrat3 = 1;

  // No explicit save comes before this. The reload has to write the changes out first, or reading
  // the files would replace them with the old contents.
  EXPECT_EQ(readbmpczwj(base()), 1);
  EXPECT_EQ(bytes_at(lmmem0.sentmem_off, 4), "\xCE\xD2\xC3\xC7");
  EXPECT_EQ(bytes_at(lmmem0.memo_off + 5, 1), "L");
  EXPECT_EQ(read(data_file("cwbzlcz1.zvd")).substr(0, 4), "\xCE\xD2\xC3\xC7");
  EXPECT_EQ(lmstrat3.load(), 0);
}

TEST_F(SaveTest, SaveBeforeAModeReloadKeepsTheOldModesLearning) {
  ship();
  szsj1.pinyin_mode = 1;
  load();
  set_letter_blocks("\xB0\xA1");
  char* dict = base() + lmmem0.dict_off;
  const std::uint32_t a = getpyczlong0(dict + 2, 0);
  dict[a + 22] = static_cast<char>(0xC4);  // a learned change in section A
  // Copied before the reload, which puts the Wubi dictionary in the same place.
  const std::string learned = bytes_at(lmmem0.dict_off, lmmem0.pydict_len);
  lmstrat3 = 1;

  // The mode already says Wubi while the block still holds Pinyin data. The save must go by what
  // is in the block, or the learned change would be lost.
  szsj1.pinyin_mode = 0;  // the mode key has switched to Wubi
  EXPECT_EQ(readbmpczwj(base()), 1);
  EXPECT_EQ(read(data_file("lumopyck.zvd")), scrambled0(learned));
  EXPECT_EQ(bytes_at(lmmem0.dict_off - 2, 2), "WB");
}

TEST_F(SaveTest, FailedSaveKeepsTheOldFilesAndStaysPending) {
  ship();
  load();
  lmstrat3 = 1;
  ASSERT_EQ(wlmyjwj(base()), 1);
  const auto before = user_files();
  // Both changes make the new contents differ from the files on disk, so an old file that survived
  // can be told from one that was rewritten.
  base()[lmmem0.sentmem_off] = 'N';
  base()[lmmem0.dict_off] = static_cast<char>(0xC1);
  lmstrat3 = 1;
  {
    FileSizeLimit limit(1000);
    EXPECT_EQ(wlmyjwj(base()), 0);
  }
  EXPECT_EQ(lmstrat3.load(), 1);
  const auto after = user_files();
  // Only these three are compared, since a file below 1000 bytes may still be written under the
  // limit.
  for (const char* name : {"cwbzlcz1.zvd", "lumocyzk.zvd", "lmwbcmxz.zvd"}) {
    ASSERT_TRUE(after.count(name)) << name;
    EXPECT_TRUE(after.at(name) == before.at(name)) << name << " was damaged by a failed save";
  }
  for (const auto& entry : fs::directory_iterator(fs::path(data_file("x")).parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
        << "leftover " << entry.path();

  // lmstrat3 is not set again: the flag left by the failed save is enough to trigger this one.
  EXPECT_EQ(wlmyjwj(base()), 1) << "the next save tries again";
  EXPECT_EQ(lmstrat3.load(), 0);
  EXPECT_EQ(read(data_file("cwbzlcz1.zvd"))[0], 'N');
}

TEST_F(SaveTest, ReloadAfterAFailedSaveReportsIt) {
  ship();
  load();
  lmstrat3 = 1;
  // The limit lasts to the end of the test, so the save inside the reload fails. The reload must
  // pass that on as 0 and leave the save pending.
  FileSizeLimit limit(1000);
  EXPECT_EQ(readbmpczwj(base()), 0);
  EXPECT_EQ(lmstrat3.load(), 1);
}

}  // namespace
