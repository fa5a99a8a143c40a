// The start-up load: which file goes where, by which lookup rule, and the
// checks and rebuilds the loader applies.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/pinyin_tables.h"
#include "tests/common/dataload_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace dataload_fixtures;

// Each test writes small files into the data dir and the install dir, runs load(), and compares
// bytes of the block with what it wrote. Expected places are lmmem0 fields plus fixed offsets;
// load() resets lmmem0 first, so those fields are read only after it. Files and the mode flags in
// szsj1 must be set before load(), since they decide which copies and tables it takes. A few tests
// then run a single reader or the saver on the same block, to show what a second read or a save
// does to it.
class DataLoadTest : public LoadedBlock {};

struct Place {
  const char* name;
  bool in_data_dir;
  bool in_install_dir;
  // A member pointer rather than a number, because the region's offset is known only once load()
  // has filled lmmem0.
  std::uint32_t LMMEM::*region;
  std::uint32_t offset;
  bool expect_data_copy;  // else the install dir's copy
};

TEST_F(DataLoadTest, EveryTableComesFromItsLookupRuleToItsPlace) {
  const Place places[] = {
      // Lookup rule 0: the data dir first.
      {"lumoszsj.zvd", true, true, &LMMEM::symtab_off, 0, true},
      {"lumoynhz.txt", true, true, &LMMEM::wbcode_off, 0x1D000, true},
      {"lmhzbs.zvd", true, true, &LMMEM::twocode_off, 0, true},
      {"lmpyzdfy.txt", true, true, &LMMEM::hzbs_off, 33280, true},
      {"lmgbkbh.zvd", true, true, &LMMEM::gbkbh_off, 0, true},
      {"lumodwdw.txt", true, true, &LMMEM::dwdw_off, 0, true},
      {"lmwbcmxz.zvd", true, true, &LMMEM::memo_off, 0, true},
      {"lmdhzcm.zvd", true, true, &LMMEM::memo_off, 0xC000, true},
      {"cwbzlcz1.zvd", true, true, &LMMEM::sentmem_off, 0, true},
      {"cwbzlcz1.zvd", false, true, &LMMEM::sentmem_off, 0, false},
      {"lmdhzcm.zvd", false, true, &LMMEM::memo_off, 0xC000, false},
      // Lookup rule 1: shipped tables only; a user copy is ignored.
      {"lumoskfh.zvd", true, true, &LMMEM::softkey_off, 0, false},
      {"softkey.txt", true, true, &LMMEM::softkey_off, 1032, false},
      {"qvbgfh0.zvd", true, true, &LMMEM::softkey_off, 2000, false},
      {"lmwbjm.txt", true, true, &LMMEM::pinyin_off, 0x18F00, false},
      {"lmwbpy.txt", true, true, &LMMEM::pinyin_off, 0x19200, false},
      {"uwb.zvd", true, true, &LMMEM::uwb_off, 0, false},
      {"cwb.ov1", true, true, &LMMEM::wbcode_off, 0, false},
      {"lumodzk0.zvd", true, true, &LMMEM::dzk_off, 0, false},
  };
  // Each case loads on its own, so rows that share a file do not meet.
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    // Removes the whole data dir, not just this row's file. Otherwise the user copy of
    // cwbzlcz1.zvd from one row would still be there for the later row that expects the install
    // copy.
    fs::remove_all(fs::path(data_file(p.name)).parent_path());
    fs::remove_all(install());
    getlmwbdir();
    // The two copies differ in their first byte, so a match also proves which directory the bytes
    // came from.
    const std::string data_copy = std::string("D-") + p.name;
    const std::string install_copy = std::string("I-") + p.name;
    // The memories are whole files of a fixed size, or they are set aside.
    std::size_t size = data_copy.size();
    if (std::string(p.name) == "lmwbcmxz.zvd") size = 0x10000;
    if (std::string(p.name) == "lmdhzcm.zvd") size = 0x3F00;
    // Only the data copy is padded to the fixed size. The padding is zeros behind the text, and
    // the comparison below stops at the end of the text.
    if (p.in_data_dir) write(data_file(p.name), data_copy + std::string(size - data_copy.size(), '\0'));
    if (p.in_install_dir) write(install_file(p.name), install_copy);
    load();
    const std::string& expected = p.expect_data_copy ? data_copy : install_copy;
    EXPECT_EQ(bytes_at(lmmem0.*p.region + p.offset, expected.size()), expected);
  }
}

TEST_F(DataLoadTest, ScrambledTablesAreRestoredAndShortTextsEnded) {
  const std::string single(100, '\x5A');
  write(install_file("lmdwhz0.zvd"), scrambled0(single));
  const std::string frequent = "\xB0\xA1\xB0\xA2\xB0\xA3";
  write(install_file("lmcydhz.zvd"), scrambled1(frequent));
  // At 2478 bytes the syllable table is taken as it stands; the next test shows that one of 100
  // bytes is rebuilt instead.
  const std::string syllables(2478, '\x33');
  write(install_file("cyoutdhz.zvd"), scrambled1(syllables));
  write(install_file("uwb.zvd"), filled(300, 'u'));
  write(install_file("lumozdfh.zvd"), "sym");
  load();

  // Reads two bytes more than the 100 in the file, to check that the text is ended by two NULs.
  EXPECT_EQ(bytes_at(lmmem0.dwhz_off, 102), single + std::string(2, '\0'));
  EXPECT_EQ(bytes_at(lmmem0.hzbs_off + 0xA200, frequent.size()), frequent);
  EXPECT_EQ(bytes_at(lmmem0.hzbs_off + 43572, syllables.size()), syllables);
  EXPECT_EQ(lmmem0.uwb_len, 300u);
  // The loader puts a line break ahead of the file's text, so 3 bytes in the file become 5 in the
  // block.
  EXPECT_EQ(bytes_at(lmmem0.zdfh_off, 5), "\r\nsym");
}

TEST_F(DataLoadTest, ShortSyllableTableIsRebuiltFromTheSchemeWithoutTouchingIt) {
  write(install_file("cyoutdhz.zvd"), scrambled1(filled(100, '\x33')));
  // Lines are separated by control bytes; a line too short for its byte 3
  // at the very end gives no entry.
  write(install_file("lmspk1.txt"), "abcDE\r\nxyzFG\nq");
  load();
  // Copied before readpy1() runs again below. Had the rebuild altered the scheme in place, the
  // fresh read would differ from this copy.
  const std::string scheme = bytes_at(lmmem0.pinyin_off + kPySchemeOff, kPySchemeSize);

  // Each entry is the line from byte 3 on, padded with blanks to 6 bytes: "abcDE" gives "DE" and
  // four blanks. Two entries fill 12 bytes and the last two must still be NUL. The "\r\n" pair
  // counts as one break and leaves no empty entry.
  EXPECT_EQ(bytes_at(lmmem0.hzbs_off + 43572, 14), std::string("DE    FG    \0\0", 14));
  // The scheme in the Pinyin region is what the Pinyin loader made of it.
  readpy1(base());
  EXPECT_EQ(bytes_at(lmmem0.pinyin_off + kPySchemeOff, kPySchemeSize), scheme);
}

struct ListCase {
  const char* label;
  std::string data_copy;     // empty: none
  std::string install_copy;  // empty: none
  std::string backup;        // empty: none
  // The first byte of the list expected in the block; gb_list() gives each copy its own, so it
  // names the copy that was loaded.
  unsigned char expect_first;
  bool expect_guards;
  bool data_copy_moved_aside;
};

TEST_F(DataLoadTest, CharacterListsAreTrustedOnlyWithTheirChecksum) {
  std::string damaged = gb_list(0xC1);
  // gb_list() makes the bytes add up to 2921017. Byte 500 goes from 210 to 211, so the length
  // stays right and only the sum is off by one.
  damaged[500] = static_cast<char>(damaged[500] + 1);  // one byte changed
  const ListCase cases[] = {
      {"sound user copy", gb_list(0xC1), gb_list(0xC2), "", 0xC1, true, false},
      {"one byte changed: shipped list, user copy moved aside", damaged, gb_list(0xC2), "", 0xC2,
       true, true},
      {"sound backup folds and loads", gb_list(0xC1), gb_list(0xC2), gb_list(0xC3), 0xC3, true,
       false},
      {"nothing sound anywhere: never saved", damaged, "", "", 0xC1, false, true},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Both directories are emptied for each case; a .damaged file left by the second case would
    // fail the third, which expects none.
    fs::remove_all(fs::path(data_file("x")).parent_path());
    fs::remove_all(install());
    getlmwbdir();
    if (!c.data_copy.empty()) write(data_file("lumodhz.zvd"), c.data_copy);
    if (!c.install_copy.empty()) write(install_file("lumodhz.zvd"), c.install_copy);
    if (!c.backup.empty()) write(data_file("lumodhz.bak"), c.backup);
    load();
    const std::uint32_t off = lmmem0.gbchars_off;
    EXPECT_EQ(static_cast<unsigned char>(base()[off]), c.expect_first);
    // The guards sit two bytes before the list and two behind its 13910 bytes, hence 13912. The
    // last case still loads the unsound list but must not have both guards.
    EXPECT_EQ(base()[off - 2] == 'Y' && base()[off + 13912] == 'Y', c.expect_guards);
    EXPECT_EQ(exists(data_file("lumodhz.zvd.damaged")), c.data_copy_moved_aside);
    if (c.data_copy_moved_aside) {
      EXPECT_EQ(read(data_file("lumodhz.zvd.damaged")), c.data_copy);
    }
  }
}

TEST_F(DataLoadTest, GbkListHasItsOwnChecksumAndGuards) {
  write(install_file("lmgbkhz.zvd"), gbk_list(0xD0));
  load();
  const std::uint32_t off = lmmem0.gbkchars_off;
  EXPECT_EQ(bytes_at(off, 33280), gbk_list(0xD0));
  EXPECT_EQ(base()[off - 2], 'Y');
  // Two bytes behind the 33280 of the list, the same spacing as for the shorter list.
  EXPECT_EQ(base()[off + 33282], 'Y');
}

TEST_F(DataLoadTest, UserMemoriesAreCreatedGuardedAndMeasured) {
  const std::string phrases = "\xB0\xA1\xB0\xA2; \xB0\xA3\xB0\xA4; ";
  write(data_file("aotowbcz.zvd"), scrambled0(phrases));
  load();

  EXPECT_TRUE(exists(data_file("cwbzlcz1.zvd"))) << "created empty when found nowhere";
  EXPECT_EQ(read(data_file("cwbzlcz1.zvd")), "");
  EXPECT_EQ(base()[lmmem0.sentmem_off - 2], 'Y');
  EXPECT_EQ(base()[lmmem0.sentmem_off + 0xFFFF], 'Y');

  const std::uint32_t autocz = lmmem0.autocz_off;
  EXPECT_EQ(bytes_at(autocz, phrases.size()), phrases);
  // Each phrase is two 2-byte characters, ";" and a blank, so two phrases make 12 bytes, 0x0C,
  // stored low byte first.
  EXPECT_EQ(bytes_at(autocz + 65530, 5), std::string("\x0C\0\0\0\0", 5)) << "the byte count read";
  EXPECT_EQ(base()[autocz - 2], 'Y');
  EXPECT_EQ(base()[autocz + 0xFFFF], 'Y');
}

TEST_F(DataLoadTest, NothingOfAnEarlierLoadStaysBehindAShorterMemory) {
  const std::string longer(4000, 'L');
  write(data_file("cwbzlcz1.zvd"), longer);
  load();
  ASSERT_EQ(bytes_at(lmmem0.sentmem_off, longer.size()), longer);
  write(data_file("cwbzlcz1.zvd"), "AB");
  load();
  EXPECT_EQ(bytes_at(lmmem0.sentmem_off, 4), std::string("AB\0\0", 4));
  // Offset 1000 lies inside the first memory's 4000 bytes and far behind the 2 bytes of the
  // second, so an "L" here would be a leftover.
  EXPECT_EQ(bytes_at(lmmem0.sentmem_off + 1000, 8), std::string(8, '\0')) << "the old memory's rest";
}

// What Wubi typing taught (the run history at +0x4000, the automatic
// phrases at +0xA000) survives a start in Pinyin mode and the save after it.
TEST_F(DataLoadTest, PinyinStartKeepsTheWubiPartsOfTheSelectionMemory) {
  std::string memory = filled(0x10000, '\0');
  // Replaces as many bytes as it inserts, so the memory keeps its size of 0x10000; a file of
  // another size would be set aside and the test would prove nothing.
  auto put = [&memory](std::size_t at, const std::string& text) { memory.replace(at, text.size(), text); };
  put(0, "\xB0\xA1\xB0\xA2\r\n\xC4\xE3");
  put(0x4000, "RUNS \xB0\xA1\xB0\xA2 run");
  put(0xA000, "\xB0\xA1\xB0\xA2; ");
  write(data_file("lmwbcmxz.zvd"), memory);
  write(install_file("lumopyck.zvd"), scrambled0(pinyin_dictionary()));
  szsj1.pinyin_mode = 1;
  load();
  const std::uint32_t memo = lmmem0.memo_off;
  EXPECT_EQ(bytes_at(memo + 0x4000, 0x3FF0), memory.substr(0x4000, 0x3FF0));
  EXPECT_EQ(bytes_at(memo + 0xA000, 8176), memory.substr(0xA000, 8176));

  // load() resets lmstrat3 to 0 before it reads, so the test sets it just before calling the
  // saver.
  lmstrat3 = 1;
  ASSERT_EQ(wlmyjwj(base()), 1);
  const std::string saved = read(data_file("lmwbcmxz.zvd"));
  // Stops the test on a short file, because substr() throws when its start lies behind the end.
  ASSERT_EQ(saved.size(), memory.size());
  EXPECT_EQ(saved.substr(0x4000, 0x3FF0), memory.substr(0x4000, 0x3FF0));
  EXPECT_EQ(saved.substr(0xA000, 8176), memory.substr(0xA000, 8176));
}

// The user codes are 7 bytes long, which is gfhzbcd in both modes. In Wubi mode a line break (2),
// "WBNAMES" (7) and 20 NULs follow, so "PYNAMES" starts at 7 + 2 + 7 + 20 = 36, the value of
// pygfhz0.
TEST_F(DataLoadTest, SymbolNamesFollowTheUserCodesOfTheMode) {
  write(data_file("lumozdym.zvd"), "ab W1\r\n");
  write(data_file("lmpyzdym.zvd"), "cd P1\r\n");
  write(install_file("wbgfhzb.txt"), "WBNAMES");
  write(install_file("pygfhzb.txt"), "PYNAMES");
  struct Case {
    int pinyin;
    std::string expected;
    int gfhzbcd;
    int pygfhz0;
  } cases[] = {
      {0, std::string("ab W1\r\n\r\nWBNAMES") + std::string(20, '\0') + "PYNAMES\r\n\r\n\xFF\xFF",
       7, 36},
      {1, std::string("cd P1\r\n\r\nPYNAMES\r\n\r\n\xFF\xFF"), 7, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pinyin);
    szsj1.pinyin_mode = static_cast<std::uint8_t>(c.pinyin);
    load();
    EXPECT_EQ(bytes_at(lmmem0.zdym_off, c.expected.size()), c.expected);
    EXPECT_EQ(gfhzbcd, c.gfhzbcd);
    EXPECT_EQ(pygfhz0, c.pygfhz0);
  }
}

TEST_F(DataLoadTest, MainDictionaryAndTagsFollowTheMode) {
  const std::string wubi = wubi_dictionary();
  const std::string pinyin = pinyin_dictionary();
  write(install_file("lumocyzk.zvd"), wubi);
  write(install_file("lumopyck.zvd"), scrambled0(pinyin));
  struct Case {
    const char* label;
    int pinyin_mode;
    int english_mode;
    // Null where no dictionary may load; the tag and the mark must then both be zero.
    const char* tag;
  } cases[] = {
      {"Wubi", 0, 0, "WB"},
      {"Pinyin", 1, 0, "PY"},
      {"English loads no dictionary", 0, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    szsj1.pinyin_mode = static_cast<std::uint8_t>(c.pinyin_mode);
    szsj1.english_mode = static_cast<std::uint8_t>(c.english_mode);
    load();
    const std::string tag = bytes_at(lmmem0.dict_off - 2, 2);
    const std::string mark = bytes_at(lmmem0.kzck_off - 4, 2);
    if (!c.tag) {
      EXPECT_EQ(tag, std::string(2, '\0'));
      EXPECT_EQ(mark, std::string(2, '\0'));
      continue;
    }
    EXPECT_EQ(tag, c.tag);
    EXPECT_EQ(mark, "CZ");
    EXPECT_EQ(czfistdq, 1);
    if (c.pinyin_mode) {
      EXPECT_EQ(bytes_at(lmmem0.dict_off, pinyin.size()), pinyin) << "restored";
      EXPECT_EQ(lmmem0.pydict_len, pinyin.size());
    } else {
      // One byte more than the file is compared, to check the NUL that ends the Wubi dictionary.
      EXPECT_EQ(bytes_at(lmmem0.dict_off, wubi.size() + 1), wubi + std::string(1, '\0'));
      EXPECT_EQ(lmmem0.dict_len, wubi.size());
    }
  }
}

TEST_F(DataLoadTest, NoDictionaryAnywhereLeavesTheTagsClear) {
  // Both directories are empty here, yet load() still expects lmloadwj() to return 1: a missing
  // dictionary does not fail the start-up load.
  load();
  EXPECT_EQ(bytes_at(lmmem0.dict_off - 2, 2), std::string(2, '\0'));
  EXPECT_EQ(bytes_at(lmmem0.kzck_off - 4, 2), std::string(2, '\0'));
}

TEST_F(DataLoadTest, FinishedLoadIsMarkedAndTheLayoutCopied) {
  load();
  EXPECT_EQ(lmmem0.valid_mark, 55u);
  EXPECT_EQ(lmmem0.valid_mark2, 13721u);
  // Compares the whole structure, so the copy in the block must hold the final values, marks
  // included.
  EXPECT_EQ(bytes_at(500, sizeof(LMMEM)),
            std::string(reinterpret_cast<const char*>(&lmmem0), sizeof(LMMEM)));
  EXPECT_EQ(bytes_at(1300, sizeof(LMMEM)), bytes_at(500, sizeof(LMMEM)));
  EXPECT_EQ(memzt.load(), 2);
  EXPECT_EQ(memj.load(), datablock_regions().back().offset + 0x10000u);
}

TEST_F(DataLoadTest, TraditionalTablesComeFromTheInstallDir) {
  write(install_file("lumojfk.ov1"), "JFK");
  write(data_file("lumojfk.ov1"), "USER");
  write(install_file("jfhzb.txt"), "RULES");
  load();
  const std::uint32_t t = lmmem0.jianfan_off;
  EXPECT_EQ(bytes_at(t, 4), "\xA1\xA1\xA1\xA2");
  EXPECT_EQ(bytes_at(t + 2 * 94, 2), "\xA2\xA1") << "row 0xA2 starts at entry 94";
  // A row has 94 two-byte entries, and 1409 = 14 * 94 + 93, which gives 0xA1 + 14 = 0xAF and 0xA1
  // + 93 = 0xFE. The 1410 entries take 2820 bytes, and the file's own bytes start right behind
  // them.
  EXPECT_EQ(bytes_at(t + 2818, 2), "\xAF\xFE") << "entry 1409 is the last symbol";
  EXPECT_EQ(bytes_at(t + 2820, 3), "JFK");
  EXPECT_EQ(bytes_at(t + 0xDD00, 6), std::string("RULES\0", 6));

  // A shorter rule text on reload leaves no old rule behind.
  write(install_file("jfhzb.txt"), "RU");
  // Calls the reader alone on the same block. A full load() would start from a fresh block and
  // could not show that the "LES" of "RULES" gets cleared.
  readjfb(base());
  EXPECT_EQ(bytes_at(t + 0xDD00, 6), std::string("RU\0\0\0\0", 6));
}

TEST_F(DataLoadTest, StatisticsRecordIsReadWholeOrCleared) {
  struct Case {
    std::size_t size;
    bool kept;
  } cases[] = {{48, true}, {47, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    write(data_file("srftjsj0.dat"), filled(c.size, '\x07'));
    // Filled with a value that neither outcome expects, so readtj() must itself write the record
    // or the zeros. At 47 bytes nothing of the partial record may remain.
    std::memset(tjtjtj0, 0x55, sizeof tjtjtj0);
    readtj();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(tjtjtj0), 48),
              filled(48, c.kept ? '\x07' : '\0'));
  }
  std::memset(tjtjtj0, 0x21, sizeof tjtjtj0);
  ASSERT_TRUE(Wlumotj());
  EXPECT_EQ(read(data_file("srftjsj0.dat")), filled(48, '\x21'));
}

}  // namespace
