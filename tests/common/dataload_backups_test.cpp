// Folding ".bak" replacements into their main files: only after a check,
// by a rename, and never at the cost of the main file.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/common/dataload_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace dataload_fixtures;

class BackupTest : public LoadedBlock {
 protected:
  // An empty data folder again, for the next case of a table.
  void fresh_data_folder() {
    fs::remove_all(fs::path(data_file("x")).parent_path());
    getlmwbdir();
  }
  // The start-up with the user's dictionary and a pending backup of it:
  // the backup is gone, and `loaded` is the dictionary on disk and in the
  // block.
  void expect_startup_loads(const std::string& own, const std::string& backup, const std::string& loaded) {
    fresh_data_folder();
    write(data_file("lumocyzk.zvd"), own);
    write(data_file("lumocyzk.bak"), backup);
    load();
    EXPECT_FALSE(exists(data_file("lumocyzk.bak")));
    EXPECT_TRUE(read(data_file("lumocyzk.zvd")) == loaded);
    EXPECT_EQ(lmmem0.dict_len, loaded.size());
    EXPECT_TRUE(bytes_at(lmmem0.dict_off, loaded.size()) == loaded);
  }
};

// A bit to flip in a kind's plain image.
struct Flip {
  const char* what;
  std::size_t at;
  int bit;
};

// One kind of ".bak" the loader folds: a sound image of it and bit flips
// that its check must see. Flips inside opaque bytes (counts, weights,
// stale bytes behind a list) cannot be seen by any check of these formats;
// the kept ".replaced" copy covers those.
struct BackupKind {
  const char* bak;
  const char* main;
  std::string plain;  // a sound image
  bool scrambled;     // stored scrambled with lmfilejm0
  std::vector<Flip> flips;
  bool at_startup = true;  // folded by the start-up, not where it is loaded

  std::string on_disk(std::string image) const { return scrambled ? scrambled0(std::move(image)) : image; }
  std::string sound() const { return on_disk(plain); }
};

std::string gb_lines() { return "\xB0\xA1\xB0\xA2\xC4\xE3\r\n\xCE\xD2\r\n"; }

std::string put(std::string image, std::size_t at, const std::string& bytes) {
  image.replace(at, bytes.size(), bytes);
  return image;
}

std::string u16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

std::string letter_blocks() {
  std::string blocks = filled(5200, ' ');
  for (int k = 0; k < 26; ++k) {
    blocks[200 * k] = blocks[200 * k + 1] = static_cast<char>('a' + k);
    blocks.replace(200 * k + 2, 4, "\xB0\xA1" + u16(57));
  }
  return blocks;
}

std::vector<BackupKind> backup_kinds() {
  const std::string wubi = wubi_dictionary(12000);  // entries of 6 bytes: the half cuts one
  const std::string pinyin = pinyin_dictionary(30000);
  const std::size_t q_block = static_cast<unsigned char>(pinyin[2 + 4 * 16]) |
                              (static_cast<unsigned char>(pinyin[3 + 4 * 16]) << 8);
  const std::string recent = put(filled(8192, '\0'), 0, "\xB0\xA1\xB0\xA2; \xC4\xE3\xBA\xC3; ");
  std::string selection = put(filled(0x10000, '\0'), 0, gb_lines());
  selection = put(selection, 0xA000, "\xB0\xA1\xB0\xA2; ");
  selection = put(selection, 0xC000, gb_lines());
  const std::string sentences =
      put(filled(0x10000, '\0'), 0, std::string("\xCE\xD2\xC3\xC7\xBA\xC3 ab1\xB0\xA1 \0\xA1stale", 20));
  const std::string free_form =
      put(filled(0x4000, '\0'), 0, " \xB0\xA1\xB0\xA2" + u16(8117) + " \xC4\xE3\xBA\xC3\xB0\xA1" + u16(100) + " ");
  const std::string auto_phrases = "\xB0\xA1\xB0\xA2; \xC4\xE3\xBA\xC3\xB0\xA1; \xCE\xD2\xC3\xC7; ";
  return {
      {"lumocyzk.bak", "lumocyzk.zvd", wubi, false,
       {{"a blank becomes a NUL", 6 * 500 + 5, 5},
        {"a lead byte loses its high bit", 6 * 700 + 2, 7},
        {"the last blank becomes a NUL", wubi.size() - 1, 5}}},
      {"lumopyck.bak", "lumopyck.zvd", pinyin, true,
       {{"a block's letter", q_block, 0},
        {"a weight byte joins its phrase", q_block + 22 + 4, 6},
        {"a letter offset", 2 + 4 * 7, 3},
        {"the end offset", 2 + 4 * 26, 0}}},
      {"pycz23.bak", "pycz23.txt", recent, false,
       {{"a blank becomes a NUL", 5, 5}, {"a lead byte loses its high bit", 6, 7}}},
      {"lmdhzcm.bak", "lmdhzcm.zvd", put(filled(0x3F00, '\0'), 0, gb_lines()), false,
       {{"a lead byte loses its high bit", 0, 7}, {"LF becomes a control byte", 7, 4}}},
      {"lumodhz.bak", "lumodhz.zvd", gb_list(), false, {{"a byte", 5000, 0}, {"the last byte", 13909, 7}}},
      {"lmgbkhz.bak", "lmgbkhz.zvd", gbk_list(), false, {{"a byte", 20000, 3}}},
      {"lmwbcmxz.bak", "lmwbcmxz.zvd", selection, false,
       {{"a selection line's lead byte", 2, 7},
        {"the automatic phrase's blank", 0xA000 + 5, 5},
        {"a single-character line's lead byte", 0xC000 + 4, 7}}},
      {"cwbzlcz1.bak", "cwbzlcz1.zvd", sentences, false,
       {{"a lead byte loses its high bit", 2, 7}, {"a digit becomes a control byte", 9, 5}}},
      {"lmpyjm2.bak", "lmpyjm2.txt", letter_blocks(), false,
       {{"the first letter", 0, 1}, {"the letter of the last block", 200 * 25 + 1, 2}}},
      {"lmwbjm2.bak", "lmwbjm2.txt", letter_blocks(), false, {{"a block's letter", 200 * 7, 5}}},
      {"fywbcz23.bak", "fywbcz23.txt", free_form, false,
       {{"the leading blank", 0, 0}, {"a weight's high byte", 6, 6}, {"an entry's blank", 7, 5}}},
      {"aotowbcz.bak", "aotowbcz.zvd", auto_phrases, true,
       {{"a blank becomes a NUL", 5, 5}, {"a lead byte loses its high bit", 8, 7}},
       false},
  };
}

// Garbage as a disk hands it back: deterministic, so a failure repeats.
std::string garbage(std::size_t size) {
  std::mt19937 rng(4096);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

struct Variant {
  std::string label;
  std::string bytes;
};

// The damaged copies of a kind: cut to half, one byte short, with garbage
// appended, with one bit flipped, empty.
std::vector<Variant> damaged_copies(const BackupKind& kind) {
  const std::string sound = kind.sound();
  std::vector<Variant> out = {
      {"half", sound.substr(0, sound.size() / 2)},
      {"size - 1", sound.substr(0, sound.size() - 1)},
      {"4 KiB of garbage appended", sound + garbage(4096)},
      {"empty", ""},
  };
  for (const Flip& f : kind.flips) {
    std::string flipped = kind.plain;
    flipped[f.at] = static_cast<char>(flipped[f.at] ^ (1 << f.bit));
    out.push_back({std::string("bit flip: ") + f.what, kind.on_disk(flipped)});
  }
  return out;
}

TEST_F(BackupTest, EverySoundBackupReplacesItsMainFile) {
  std::vector<BackupKind> kinds = backup_kinds();
  for (const BackupKind& k : kinds) {
    write(data_file(k.main), "old");
    write(data_file(k.bak), k.sound());
  }
  bakwjcl();
  for (const BackupKind& k : kinds) {
    SCOPED_TRACE(k.bak);
    EXPECT_EQ(exists(data_file(k.bak)), !k.at_startup) << "folded at start-up, or left for its loader";
    EXPECT_TRUE(read(data_file(k.main)) == (k.at_startup ? k.sound() : "old"));
  }
}

TEST_F(BackupTest, EveryKindFoldsOnlyASoundCopyAndKeepsWhatItReplaces) {
  for (const BackupKind& kind : backup_kinds()) {
    const std::string main = data_file(kind.main);
    const std::string bak = data_file(kind.bak);
    auto fresh = [&] {
      fresh_data_folder();
      write(main, "the user's own copy");
    };
    {
      SCOPED_TRACE(std::string(kind.bak) + ": sound");
      fresh();
      write(bak, kind.sound());
      // What another program asks before it builds on the backup: the same
      // answer, and nothing touched.
      EXPECT_EQ(pending_backup_verdict(kind.bak, kind.main), kBackupFolded);
      EXPECT_TRUE(read(bak) == kind.sound());
      EXPECT_EQ(readbakwj(kind.bak, kind.main), kBackupFolded);
      EXPECT_TRUE(read(main) == kind.sound());
      EXPECT_FALSE(exists(bak));
      EXPECT_EQ(read(main + ".replaced"), "the user's own copy") << "the replaced file is kept";
    }
    for (const Variant& v : damaged_copies(kind)) {
      SCOPED_TRACE(std::string(kind.bak) + ": " + v.label);
      fresh();
      write(bak, v.bytes);
      EXPECT_EQ(pending_backup_verdict(kind.bak, kind.main), kBackupDamaged);
      EXPECT_TRUE(read(bak) == v.bytes);
      EXPECT_EQ(readbakwj(kind.bak, kind.main), kBackupDamaged);
      EXPECT_EQ(read(main), "the user's own copy");
      EXPECT_FALSE(exists(bak));
      EXPECT_TRUE(read(bak + ".damaged") == v.bytes) << "moved aside, not deleted";
    }
  }
}

// Phrases a user adds go to the front of the dictionary; one that starts
// with an ASCII letter ("Q币") or a digit ("3D打印": the digit reads as a
// separator, the rest as the phrase) is as sound as any other.
TEST_F(BackupTest, ADictionaryWhoseNewestPhraseStartsWithAsciiIsSound) {
  const std::string older = wubi_dictionary();
  for (const char* newest : {"Q\xB1\xD2; ", "3D\xB4\xF2\xD3\xA1; ", "QQ; "}) {
    SCOPED_TRACE(newest);
    write(data_file("lumocyzk.zvd"), older);
    write(data_file("lumocyzk.bak"), newest + older);
    EXPECT_EQ(readbakwj("lumocyzk.bak", "lumocyzk.zvd"), kBackupFolded);
    EXPECT_EQ(read(data_file("lumocyzk.zvd")), newest + older);
  }
}

// Every distinct file a fold replaced is kept, so two wrong backups in a
// row still leave the first dictionary; a copy already kept is not kept
// twice.
TEST_F(BackupTest, EachFoldKeepsTheCopyItReplaced) {
  const std::string first = wubi_dictionary(6000, 1);
  write(data_file("lumocyzk.zvd"), first);
  for (char variant : {2, 3}) {
    write(data_file("lumocyzk.bak"), wubi_dictionary(6000, variant));
    ASSERT_EQ(readbakwj("lumocyzk.bak", "lumocyzk.zvd"), kBackupFolded);
  }
  EXPECT_EQ(read(data_file("lumocyzk.zvd.replaced")), first);
  EXPECT_EQ(read(data_file("lumocyzk.zvd.replaced1")), wubi_dictionary(6000, 2));
  write(data_file("lumocyzk.zvd"), first);
  write(data_file("lumocyzk.bak"), wubi_dictionary(6000, 4));
  ASSERT_EQ(readbakwj("lumocyzk.bak", "lumocyzk.zvd"), kBackupFolded);
  EXPECT_FALSE(exists(data_file("lumocyzk.zvd.replaced2"))) << "the first copy was kept already";
  // Without a main file there is nothing to keep.
  fs::remove(data_file("lmdhzcm.zvd"));
  write(data_file("lmdhzcm.bak"), filled(0x3F00, '\0'));
  EXPECT_EQ(readbakwj("lmdhzcm.bak", "lmdhzcm.zvd"), kBackupFolded);
  EXPECT_FALSE(exists(data_file("lmdhzcm.zvd.replaced")));
}

// A data dir from before the copies were limited holds many of them,
// numbered oldest first: the next fold keeps the newest, numbered again
// from ".replaced", and one equal to the backup it folds needs no copy.
TEST_F(BackupTest, AFoldKeepsOnlyTheNewestCopies) {
  const std::string main = data_file("lumocyzk.zvd");
  const auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < 5; ++i) {
    write(kept_copy_path(main, kReplacedSuffix, i), wubi_dictionary(6000, static_cast<char>(10 + i)));
    fs::last_write_time(kept_copy_path(main, kReplacedSuffix, i), now - std::chrono::minutes(10 - i));
  }
  write(main, wubi_dictionary(6000, 1));
  write(data_file("lumocyzk.bak"), wubi_dictionary(6000, 2));
  ASSERT_EQ(readbakwj("lumocyzk.bak", "lumocyzk.zvd"), kBackupFolded);
  const std::vector<KeptCopy> copies = kept_copies(main, kReplacedSuffix);
  ASSERT_EQ(copies.size(), kKeptReplacedCopies);
  const std::string expected[] = {wubi_dictionary(6000, 13), wubi_dictionary(6000, 14), wubi_dictionary(6000, 1)};
  for (std::size_t i = 0; i < copies.size(); ++i) {
    EXPECT_EQ(copies[i].path, kept_copy_path(main, kReplacedSuffix, static_cast<long>(i)));
    EXPECT_TRUE(read(copies[i].path) == expected[i]) << i;
  }
  // The same dictionary again: nothing to keep.
  write(data_file("lumocyzk.bak"), wubi_dictionary(6000, 2));
  ASSERT_EQ(readbakwj("lumocyzk.bak", "lumocyzk.zvd"), kBackupFolded);
  EXPECT_TRUE(read(kept_copy_path(main, kReplacedSuffix, 2)) == wubi_dictionary(6000, 1));
  EXPECT_EQ(kept_copies(main, kReplacedSuffix).size(), kKeptReplacedCopies);
}

// The faults as a hostile disk hands them to the start-up, on the real
// shipped dictionary as the user's own: a copy one byte short or padded is
// set aside and the user's dictionary loads; a copy cut exactly between two
// entries (as the half of the real dictionary is) is a smaller dictionary
// to any check, so it is folded, and the user's dictionary stays beside it
// as "lumocyzk.zvd.replaced".
TEST_F(BackupTest, CutAndPaddedCopiesOfTheRealDictionaryLoseNothing) {
  if (!use_generated_data()) FAIL() << "no generated data";
  const std::string own = read(install_path("lumocyzk.zvd"));
  ASSERT_GT(own.size(), 10000u);
  struct Case {
    const char* label;
    std::string backup;
    bool folded;
  } cases[] = {
      {"one byte short", own.substr(0, own.size() - 1), false},
      {"4 KiB of garbage appended", own + garbage(4096), false},
      {"4 KiB of zeros appended", own + filled(4096, '\0'), false},
      {"cut to half, between two entries", own.substr(0, own.size() / 2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    expect_startup_loads(own, c.backup, c.folded ? c.backup : own);
    const std::string aside = data_file(c.backup.size() < own.size() / 2 + 1 ? "lumocyzk.bak.short"
                                                                             : "lumocyzk.bak.damaged");
    EXPECT_TRUE(read(aside) == c.backup) << "set aside, not deleted";
  }
  // Without a dictionary of the user's own the half copy is measured
  // against the shipped one: it never becomes the user's dictionary.
  fresh_data_folder();
  write(data_file("lumocyzk.bak"), own.substr(0, own.size() / 2));
  load();
  EXPECT_FALSE(exists(data_file("lumocyzk.zvd")));
  EXPECT_TRUE(exists(data_file("lumocyzk.bak.short")));
  EXPECT_EQ(lmmem0.dict_len, own.size());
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
    fresh_data_folder();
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
    expect_startup_loads(own, c.backup, c.loaded);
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


// Dates a file `seconds` before now.
void age(const std::string& path, int seconds) {
  timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
  ::clock_gettime(CLOCK_REALTIME, &times[1]);
  times[1].tv_sec -= seconds;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The rule for every dictionary backup, at the start-up, with and without a
// dictionary of the user's own (the shipped one is the measure then): only
// a sound, not older, not markedly shorter copy is folded; every other one
// is set aside under a name that says why, and the dictionary that loads is
// the one the user had.
TEST_F(BackupTest, DictionaryBackupsAreFoldedOnlyWhenSoundNewerAndWhole) {
  const std::string shipped = wubi_dictionary(12000, 1);
  const std::string own = wubi_dictionary(12000, 2);
  const std::string newer = "\xB0\xA1\xC4\xE3; " + own;
  const std::size_t half = own.size() / 2 / 6 * 6;  // entries of 6 bytes
  struct Case {
    const char* label;
    std::string backup;
    int age_seconds;       // the backup's age; the main file is written now
    const char* aside;     // suffix the backup is set aside under; null: folded
  } cases[] = {
      {"sound and newer", newer, 0, nullptr},
      {"cut between two entries", own.substr(0, half), 0, ".short"},
      {"cut inside an entry", own.substr(0, half + 3), 0, ".damaged"},
      {"stale: older than the dictionary", newer, 3600, ".stale"},
      {"padded with zeros", own + filled(4096, '\0'), 0, ".damaged"},
      {"padded with garbage", own + garbage(4096), 0, ".damaged"},
  };
  write(install_file("lumocyzk.zvd"), shipped);
  for (bool user_has_own : {true, false}) {
    for (const Case& c : cases) {
      if (!user_has_own && c.age_seconds) continue;  // nothing to be older than
      SCOPED_TRACE(std::string(c.label) + (user_has_own ? ", own dictionary" : ", shipped only"));
      fresh_data_folder();
      if (user_has_own) write(data_file("lumocyzk.zvd"), own);
      write(data_file("lumocyzk.bak"), c.backup);
      if (c.age_seconds) age(data_file("lumocyzk.bak"), c.age_seconds);
      load();
      const std::string before = user_has_own ? own : shipped;
      const std::string expected = c.aside ? before : c.backup;
      EXPECT_FALSE(exists(data_file("lumocyzk.bak")));
      EXPECT_EQ(lmmem0.dict_len, expected.size());
      EXPECT_TRUE(bytes_at(lmmem0.dict_off, expected.size()) == expected);
      if (c.aside) {
        EXPECT_TRUE(read(data_file(std::string("lumocyzk.bak") + c.aside)) == c.backup);
        EXPECT_EQ(exists(data_file("lumocyzk.zvd")), user_has_own);
      } else {
        EXPECT_TRUE(read(data_file("lumocyzk.zvd")) == c.backup);
      }
    }
  }
}

// A backup of any kind that is older than its main file would undo what
// was learned since: it is set aside and the main file stays.
TEST_F(BackupTest, AStaleBackupOfAnyKindIsSetAside) {
  for (const BackupKind& kind : backup_kinds()) {
    SCOPED_TRACE(kind.bak);
    fresh_data_folder();
    write(data_file(kind.bak), kind.sound());
    age(data_file(kind.bak), 60);
    write(data_file(kind.main), "learned since");
    EXPECT_EQ(pending_backup_verdict(kind.bak, kind.main), kBackupSetAside);
    EXPECT_EQ(pending_backup_name(kind.main), kind.bak);
    EXPECT_EQ(readbakwj(kind.bak, kind.main), kBackupSetAside);
    EXPECT_EQ(read(data_file(kind.main)), "learned since");
    EXPECT_TRUE(read(data_file(std::string(kind.bak) + ".stale")) == kind.sound());
  }
}

// A phrase edit writes the dictionary as the process's own backup; the save
// after it removes that backup, so the next start loads what was learned
// last instead of folding the older copy over it.
TEST_F(BackupTest, ASaveRemovesTheProcesssOwnOlderBackup) {
  write(install_file("lumocyzk.zvd"), wubi_dictionary(8000, 1));
  load();
  const std::string edited = "\xB0\xA1\xC4\xE3; " + wubi_dictionary(8000, 1);
  ASSERT_TRUE(write_own_backup("lumocyzk.bak", edited.data(), edited.size()));
  // Later learning reorders the dictionary in the block.
  ASSERT_TRUE(dict_insert_front(base(), "\xCE\xD2\xC3\xC7; "));
  const std::string learned = bytes_at(lmmem0.dict_off, lmmem0.dict_len);
  lmstrat3 = 1;
  ASSERT_EQ(wlmyjwj(base()), 1);
  EXPECT_FALSE(exists(data_file("lumocyzk.bak")));
  EXPECT_FALSE(exists(data_file("lumocyzk.bak.stale")));
  load();
  EXPECT_TRUE(bytes_at(lmmem0.dict_off, lmmem0.dict_len) == learned);
}

// A data-manager batch or restore writes a backup while the process runs:
// the process neither overwrites it with its own backup nor saves over the
// file it replaces, and the next start folds it.
TEST_F(BackupTest, AnotherProgramsPendingBackupIsNeitherOverwrittenNorSavedOver) {
  write(install_file("lumocyzk.zvd"), wubi_dictionary(8000, 1));
  write(data_file("lmwbcmxz.zvd"), filled(0x10000, '\0'));
  load();
  const std::string batch = wubi_dictionary(9000, 5);
  const std::string restored = put(filled(0x10000, '\0'), 0, gb_lines());
  write(data_file("lumocyzk.bak"), batch);
  write(data_file("lmwbcmxz.bak"), restored);

  const std::string own = "\xB0\xA1\xC4\xE3; " + wubi_dictionary(8000, 1);
  EXPECT_FALSE(write_own_backup("lumocyzk.bak", own.data(), own.size()));
  lmstrat3 = 1;
  ASSERT_EQ(wlmyjwj(base()), 1);
  EXPECT_EQ(read(data_file("lumocyzk.bak")), batch);
  EXPECT_FALSE(exists(data_file("lumocyzk.zvd"))) << "not saved over the pending batch";
  EXPECT_EQ(read(data_file("lmwbcmxz.zvd")), filled(0x10000, '\0'));

  load();
  EXPECT_TRUE(bytes_at(lmmem0.dict_off, lmmem0.dict_len) == batch);
  EXPECT_TRUE(bytes_at(lmmem0.memo_off, gb_lines().size()) == gb_lines());
}

// Learning files that fail their check are set aside before the loader
// rebuilds or clears them and the save overwrites them; sound ones stay.
TEST_F(BackupTest, DamagedLearningFilesAreSetAsideBeforeTheyAreSavedOver) {
  struct Case {
    const char* name;
    std::string bytes;
    bool damaged;
  } cases[] = {
      {"cyoutdhz.zvd", filled(1239, '\x31').substr(0, 422), true},
      {"cyoutdhz.zvd", filled(2478, '\x31'), false},
      {"pycz23.txt", garbage(8192), true},
      {"lmdhzcm.zvd", garbage(0x3F00), true},
      {"lmwbcmxz.zvd", garbage(0x10000), true},
      {"lmwbcmxz.zvd", put(filled(0x10000, '\0'), 0, gb_lines()), false},
      {"srftjsj0.dat", garbage(30), true},
      {"srftjsj0.dat", filled(48, '\x07'), false},
      {"fywbcz23.txt", garbage(0x4000), true},
      {"lmpyjm2.txt", put(letter_blocks(), 200 * 3, "xx"), true},
      {"lmpyjm2.txt", letter_blocks(), false},
      {"lmwbjm2.txt", garbage(5200), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.damaged ? " damaged" : " sound"));
    fresh_data_folder();
    write(data_file(c.name), c.bytes);
    load();
    if (c.damaged) {
      ASSERT_TRUE(exists(data_file(std::string(c.name) + ".damaged")));
      EXPECT_TRUE(read(data_file(std::string(c.name) + ".damaged")) == c.bytes);
    } else {
      EXPECT_FALSE(exists(data_file(std::string(c.name) + ".damaged")));
      EXPECT_TRUE(read(data_file(c.name)) == c.bytes);
    }
  }
}

// The user's main Wubi dictionary is checked by its content, as its backup
// is: a cut, padded or foreign file in its place is set aside and the
// shipped dictionary loads.
TEST_F(BackupTest, ADamagedMainWubiDictionaryGivesWayToTheShippedOne) {
  const std::string shipped = wubi_dictionary(12000, 1);
  write(install_file("lumocyzk.zvd"), shipped);
  const std::string own = wubi_dictionary(12000, 2);
  for (const std::string& bad : {own.substr(0, own.size() - 3), own + garbage(4096), garbage(1 << 20)}) {
    fresh_data_folder();
    write(data_file("lumocyzk.zvd"), bad);
    load();
    EXPECT_EQ(lmmem0.dict_len, shipped.size());
    EXPECT_TRUE(read(data_file("lumocyzk.zvd.damaged")) == bad);
  }
}

}  // namespace
