// Folding ".bak" replacements into their main files: only after a check,
// by a rename, and never at the cost of the main file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/dataload_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace dataload_fixtures;

class BackupTest : public LoadedBlock {};

struct Pair {
  const char* bak;
  const char* main;
  std::string sound;  // a backup that passes its check
};

std::vector<Pair> folded_pairs() {
  std::string pinyin_blocks = filled(5200, ' ');
  pinyin_blocks[0] = pinyin_blocks[1] = 'a';
  return {
      {"lumocyzk.bak", "lumocyzk.zvd", wubi_dictionary()},
      {"lumopyck.bak", "lumopyck.zvd", scrambled0(pinyin_dictionary())},
      {"pycz23.bak", "pycz23.txt", "\xB0\xA1\xB0\xA2; "},
      {"lmdhzcm.bak", "lmdhzcm.zvd", filled(0x3F00, 'd')},
      {"lumodhz.bak", "lumodhz.zvd", gb_list()},
      {"lmgbkhz.bak", "lmgbkhz.zvd", gbk_list()},
      {"lmwbcmxz.bak", "lmwbcmxz.zvd", filled(0x10000, 'x')},
      {"cwbzlcz1.bak", "cwbzlcz1.zvd", filled(0x10000, 's')},
      {"lmpyjm2.bak", "lmpyjm2.txt", pinyin_blocks},
      {"lmwbjm2.bak", "lmwbjm2.txt", pinyin_blocks},
      {"fywbcz23.bak", "fywbcz23.txt", filled(0x4000, 'f')},
  };
}

TEST_F(BackupTest, EverySoundBackupReplacesItsMainFile) {
  const auto pairs = folded_pairs();
  for (const Pair& p : pairs) {
    write(data_file(p.main), "old");
    write(data_file(p.bak), p.sound);
  }
  bakwjcl();
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.bak);
    EXPECT_FALSE(exists(data_file(p.bak)));
    EXPECT_EQ(read(data_file(p.main)), p.sound);
  }
}

struct BadBackup {
  const char* label;
  const char* bak;
  const char* main;
  std::string bytes;
};

TEST_F(BackupTest, DamagedBackupIsMovedAsideAndTheMainFileKept) {
  const std::string wubi = wubi_dictionary();
  std::string pinyin = pinyin_dictionary();
  std::string wrong_letter = pinyin;
  {
    // The section of Q starts "QR".
    const std::size_t q = static_cast<unsigned char>(pinyin[2 + 4 * 16]) |
                          (static_cast<unsigned char>(pinyin[3 + 4 * 16]) << 8);
    wrong_letter[q + 1] = 'R';
  }
  std::string bad_sum = gb_list();
  bad_sum[100] = static_cast<char>(bad_sum[100] + 1);
  const BadBackup cases[] = {
      {"Wubi dictionary cut inside a phrase", "lumocyzk.bak", "lumocyzk.zvd",
       wubi.substr(0, wubi.size() - 3)},
      {"Wubi dictionary of 5000 bytes", "lumocyzk.bak", "lumocyzk.zvd",
       wubi.substr(0, 4998) + "; "},
      {"Wubi dictionary of zero bytes", "lumocyzk.bak", "lumocyzk.zvd", filled(9000, '\0')},
      {"Pinyin dictionary with a wrong section", "lumopyck.bak", "lumopyck.zvd",
       scrambled0(wrong_letter)},
      {"Pinyin dictionary truncated", "lumopyck.bak", "lumopyck.zvd",
       scrambled0(pinyin).substr(0, 9000)},
      {"Pinyin dictionary of 8192 bytes", "lumopyck.bak", "lumopyck.zvd", filled(8192, 'p')},
      {"Pinyin dictionary stored plain", "lumopyck.bak", "lumopyck.zvd", pinyin},
      {"character list one byte off", "lumodhz.bak", "lumodhz.zvd", bad_sum},
      {"character list truncated", "lmgbkhz.bak", "lmgbkhz.zvd", gbk_list().substr(0, 30000)},
      {"sentence memory truncated", "cwbzlcz1.bak", "cwbzlcz1.zvd", filled(0x8000, 's')},
      {"selection memory empty", "lmwbcmxz.bak", "lmwbcmxz.zvd", ""},
      {"letter blocks without their letters", "lmpyjm2.bak", "lmpyjm2.txt", filled(5200, ' ')},
      {"recent phrases larger than their area", "pycz23.bak", "pycz23.txt", filled(0x4001, 'r')},
  };
  for (const BadBackup& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(fs::path(data_file("x")).parent_path());
    getlmwbdir();
    write(data_file(c.main), "the user's own copy");
    write(data_file(c.bak), c.bytes);

    EXPECT_EQ(readbakwj(c.bak, c.main), kBackupDamaged);
    EXPECT_EQ(read(data_file(c.main)), "the user's own copy");
    EXPECT_FALSE(exists(data_file(c.bak)));
    ASSERT_TRUE(exists(data_file(std::string(c.bak) + ".damaged"))) << "moved aside, not deleted";
    EXPECT_EQ(read(data_file(std::string(c.bak) + ".damaged")), c.bytes);
  }
}

TEST_F(BackupTest, FailedRenameKeepsBothFilesAndTheLoaderReadsTheBackup) {
  // A folder where the main file should be: the rename over it fails.
  ASSERT_EQ(::mkdir(data_file("lmwbcmxz.zvd").c_str(), 0700), 0);
  write(data_file("lmwbcmxz.zvd/keep"), "x");
  const std::string memory = filled(0x10000, 'b');
  write(data_file("lmwbcmxz.bak"), memory);

  EXPECT_EQ(readbakwj("lmwbcmxz.bak", "lmwbcmxz.zvd"), kBackupKept);
  EXPECT_EQ(read(data_file("lmwbcmxz.bak")), memory);
  EXPECT_TRUE(fs::is_directory(data_file("lmwbcmxz.zvd")));

  load();
  EXPECT_EQ(bytes_at(lmmem0.memo_off, 16), filled(16, 'b')) << "the pending backup is what loads";
  EXPECT_TRUE(exists(data_file("lmwbcmxz.bak"))) << "kept for the next start";
}

// The start-up folds before it lays the block out, so a refused backup
// never sizes the dictionary area either.
TEST_F(BackupTest, StartupFoldsBeforeTheLayoutMeasures) {
  const std::string own = wubi_dictionary(7000, 1);
  const std::string replacement = wubi_dictionary(9000, 2);
  struct Case {
    const char* label;
    std::string backup;
    const std::string& loaded;
  } cases[] = {
      {"a cut backup is refused", replacement.substr(0, 6001), own},
      {"a sound backup replaces the dictionary", replacement, replacement},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(fs::path(data_file("x")).parent_path());
    getlmwbdir();
    write(data_file("lumocyzk.zvd"), own);
    write(data_file("lumocyzk.bak"), c.backup);
    load();
    EXPECT_FALSE(exists(data_file("lumocyzk.bak")));
    EXPECT_EQ(read(data_file("lumocyzk.zvd")), c.loaded);
    EXPECT_EQ(lmmem0.dict_len, c.loaded.size());
    EXPECT_EQ(bytes_at(lmmem0.dict_off, c.loaded.size()), c.loaded);
  }
}

TEST_F(BackupTest, NoBackupChangesNothing) {
  write(data_file("lumocyzk.zvd"), "x");
  EXPECT_EQ(readbakwj("lumocyzk.bak", "lumocyzk.zvd"), kNoBackup);
  EXPECT_EQ(read(data_file("lumocyzk.zvd")), "x");
}

// A backup that appears after the start-up fold is promoted by the first
// dictionary load only.
TEST_F(BackupTest, FirstDictionaryLoadPromotesAPendingPinyinBackup) {
  szsj1.pinyin_mode = 1;
  const std::string shipped = pinyin_dictionary(20000);
  write(install_file("lumopyck.zvd"), scrambled0(shipped));
  load();

  struct Case {
    const char* label;
    std::string backup;
    bool promoted;
  } cases[] = {
      {"a small backup is refused", filled(5000, 'p'), false},
      {"a sound backup becomes the user's copy", scrambled0(pinyin_dictionary(15000)), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    czfistdq = 0;
    fs::remove(data_file("lumopyck.zvd"));
    fs::remove(data_file("lumopyck.bak.damaged"));
    write(data_file("lumopyck.bak"), c.backup);
    readczwj(base());

    EXPECT_FALSE(exists(data_file("lumopyck.bak")));
    EXPECT_EQ(exists(data_file("lumopyck.bak.damaged")), !c.promoted);
    if (c.promoted) {
      EXPECT_EQ(read(data_file("lumopyck.zvd")), c.backup);
      EXPECT_EQ(read(data_file("lumopyck.dat")), c.backup);
      EXPECT_EQ(bytes_at(lmmem0.dict_off, 200), pinyin_dictionary(15000).substr(0, 200));
    } else {
      EXPECT_FALSE(exists(data_file("lumopyck.zvd")));
      EXPECT_EQ(bytes_at(lmmem0.dict_off, 200), shipped.substr(0, 200)) << "the shipped copy loads";
    }
    EXPECT_EQ(czfistdq, 1);
  }

  // After the first load a new backup waits for the next start.
  const std::string later = scrambled0(pinyin_dictionary(12000));
  write(data_file("lumopyck.bak"), later);
  readczwj(base());
  EXPECT_EQ(read(data_file("lumopyck.bak")), later);
}

struct CheckCase {
  const char* label;
  std::string dictionary;
  int expected;
};

TEST_F(BackupTest, PinyinDictionaryCheck) {
  const std::string sound = pinyin_dictionary(100);
  auto with = [&](std::size_t at, std::uint32_t value) {
    std::string d = sound;
    put_u32(d, at, value);
    return d;
  };
  const std::uint32_t z_offset = static_cast<unsigned char>(sound[2 + 4 * 25]) |
                                 (static_cast<unsigned char>(sound[3 + 4 * 25]) << 8);
  const CheckCase cases[] = {
      {"sound", sound, 0},
      {"no PY", "XY" + sound.substr(2), 1},
      {"a letter points past the end",
       with(2 + 4 * 3, static_cast<std::uint32_t>(sound.size() + 10)), 1},
      {"a letter points at another section", with(2 + 4 * 3, z_offset), 1},
      {"the end lies before Z", with(2 + 4 * 26, z_offset - 1), 1},
      {"flag bits 28-30 are ignored",
       with(2 + 4 * 26, static_cast<std::uint32_t>(sound.size()) | 0x70000000u), 0},
      {"header cut short", sound.substr(0, 50), 1},
      {"empty", "", 1},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ifpyczwjjg(c.dictionary.data(), c.dictionary.size()), c.expected);
  }
  // In the block the check is bounded by pydict_len.
  load();
  std::memcpy(base() + lmmem0.dict_off, sound.data(), sound.size());
  lmmem0.pydict_len = static_cast<std::uint32_t>(sound.size());
  EXPECT_EQ(ifpyczwjjg(base() + lmmem0.dict_off), 0);
  EXPECT_EQ(getpyczlong0(base() + lmmem0.dict_off + 2, 26), sound.size());
  lmmem0.pydict_len = z_offset;
  EXPECT_EQ(getpyczlong0(base() + lmmem0.dict_off + 2, 26), 0u) << "beyond pydict_len reads as 0";
  EXPECT_EQ(ifpyczwjjg(base() + lmmem0.dict_off), 1);
}

}  // namespace
