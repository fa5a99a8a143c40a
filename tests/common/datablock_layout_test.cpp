/*
 * Checks how getmemlong() divides the data block into regions, from the sizes of the files found
 * in the data and install directories. Each test creates files in a temporary home, lays the block
 * out and reads the offsets and lengths from the global lmmem0 and the skin table bmp0. Fixed
 * figures are compared first, then the lookup rules behind each measured length, and last the rule
 * that regions never overlap, under random file sizes. Since lmmem0 outlives a layout, it is
 * cleared before each one, except where a test is about the fields that a layout keeps.
 */
#include "common/datablock_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/temp_home.h"
#include "tests/common/dataload_fixtures.h"

namespace {

namespace fs = std::filesystem;
using dataload_fixtures::pinyin_dictionary;
using dataload_fixtures::scrambled0;

class DataBlockLayoutTest : public TempHome {
 protected:
  // Creates a file of `size` bytes (sparse, so large sizes cost nothing),
  // beginning with `bytes`.
  static void make_file(const std::string& path, std::uintmax_t size, const std::string& bytes = "") {
    write(path, bytes);
    // The file must exist before it can be resized, hence the write above. Growing it adds NULs,
    // so a dictionary made this way has the right size but no sound content.
    fs::resize_file(path, size);
  }

  // Lays the block out afresh, as a start-up would.
  static std::uint32_t layout() {
    // getmemlong() leaves some fields as they are, so values from an earlier layout would
    // otherwise remain. The result of the call is the offset of the spare end, not the size of the
    // whole block.
    lmmem0 = LMMEM{};
    return getmemlong();
  }

  // The pointer leads into the caller's vector and is good only while that vector lives unchanged;
  // null means that no region has the name.
  static const DataBlockRegion* find_region(const std::vector<DataBlockRegion>& regions,
                                            const std::string& name) {
    for (const auto& r : regions)
      if (name == r.name) return &r;
    return nullptr;
  }
};

struct FieldValue {
  const char* name;
  // A pointer to the member lets one loop read fields at different places of lmmem0.
  std::uint32_t LMMEM::*field;
  std::uint32_t expected;
};

TEST_F(DataBlockLayoutTest, WithoutDataFilesEveryOffsetAndLengthIsTheFixedFigure) {
  // The variable part, worked out by hand from the short-text default on.
  constexpr std::uint32_t kDwdwLen = 8176;
  // Each start is the previous start plus its length plus a gap, here 1729888 + 8176 + 32. A
  // change in one length therefore moves everything behind it.
  constexpr std::uint32_t kWbcode = 1729888 + kDwdwLen + 32;  // 1738096
  constexpr std::uint32_t kUwb = kWbcode + 0x1FF00 + 32;      // 1868944
  constexpr std::uint32_t kGbkbh = kUwb + 0x6000 + 32;        // 1893552
  constexpr std::uint32_t kPinyin = kGbkbh + 48132 + 32;      // 1941716
  // The gap behind the pinyin table is 10 bytes, not 32: 1941716 + 108288 + 10.
  constexpr std::uint32_t kZdym = kPinyin + 0x1A700 + 10;     // 2050014
  // With no user-code files and no symbol tables, the fixed extra of 1000 bytes is all that is
  // left.
  constexpr std::uint32_t kZdymLen = 1000;
  constexpr std::uint32_t kZdfh = kZdym + kZdymLen + 32;      // 2051046
  constexpr std::uint32_t kDict = kZdfh + 0 + 522;            // 2051568
  // The 0x10000 bytes behind the dictionary are its room to grow: phrases inserted later must end
  // before the work area.
  constexpr std::uint32_t kWork = kDict + 0 + 0x10000;        // 2117104
  constexpr std::uint32_t kKzck = kWork + 0x10000;            // 2182640
  // The own areas of the two-letter codes and the free-form characters
  // (with the Wubi recent-phrase list behind them).
  constexpr std::uint32_t kTwoCode = kKzck + 0x192000;        // 3829232
  constexpr std::uint32_t kFfChars = kTwoCode + 48132 + 32;   // 3877396
  constexpr std::uint32_t kSpareEnd = kFfChars + 0xC000 + 0x4000 + 32;  // 3942964
  // Checks the sums above while compiling, so that a slip in them is not taken for a wrong layout.
  static_assert(kWbcode == 1738096 && kDict == 2051568 && kKzck == 2182640);

  EXPECT_EQ(layout(), kSpareEnd);

  // The first regions lie 16 bytes apart and the following ones 32: 15210 + 8000 + 16 = 23226, but
  // 27098 + 72960 + 32 = 100090. Some lengths cover only part of their region; memo_len is 65536
  // although the next region starts 89448 bytes after memo_off.
  const FieldValue expected[] = {
      {"softkey_off", &LMMEM::softkey_off, 15210},     {"softkey_len", &LMMEM::softkey_len, 8000},
      {"dwhz_off", &LMMEM::dwhz_off, 23226},           {"dwhz_len", &LMMEM::dwhz_len, 2560},
      {"symtab_off", &LMMEM::symtab_off, 25802},       {"symtab_len", &LMMEM::symtab_len, 1280},
      {"jianfan_off", &LMMEM::jianfan_off, 27098},     {"jianfan_len", &LMMEM::jianfan_len, 72960},
      {"gbchars_off", &LMMEM::gbchars_off, 100090},    {"gbchars_len", &LMMEM::gbchars_len, 13910},
      {"gbkchars_off", &LMMEM::gbkchars_off, 114032},  {"gbkchars_len", &LMMEM::gbkchars_len, 33280},
      {"hzbs_off", &LMMEM::hzbs_off, 147344},          {"hzbs_len", &LMMEM::hzbs_len, 46472},
      {"skin_off", &LMMEM::skin_off, 194584},          {"memo_off", &LMMEM::memo_off, 671008},
      {"memo_len", &LMMEM::memo_len, 0x10000},         {"autocz_off", &LMMEM::autocz_off, 760456},
      {"autocz_len", &LMMEM::autocz_len, 0x6FFF0},     {"posrec_off", &LMMEM::posrec_off, 1220520},
      {"posrec_len", &LMMEM::posrec_len, 0x10000},     {"sentmem_off", &LMMEM::sentmem_off, 1286072},
      {"sentmem_len", &LMMEM::sentmem_len, 0x4FFF0},   {"pyinbuf_off", &LMMEM::pyinbuf_off, 1613768},
      {"pyinbuf_len", &LMMEM::pyinbuf_len, 24600},     {"dzk_off", &LMMEM::dzk_off, 1652000},
      {"dzk_len", &LMMEM::dzk_len, 0x3000},            {"pyscratch_off", &LMMEM::pyscratch_off, 1664320},
      {"pyscratch_len", &LMMEM::pyscratch_len, 0x10000}, {"dwdw_off", &LMMEM::dwdw_off, 1729888},
      {"dwdw_len", &LMMEM::dwdw_len, kDwdwLen},        {"wbcode_off", &LMMEM::wbcode_off, kWbcode},
      {"wbcode_len", &LMMEM::wbcode_len, 0x1FF00},     {"uwb_off", &LMMEM::uwb_off, kUwb},
      {"uwb_len", &LMMEM::uwb_len, 0x6000},            {"gbkbh_off", &LMMEM::gbkbh_off, kGbkbh},
      {"gbkbh_len", &LMMEM::gbkbh_len, 48132},         {"pinyin_off", &LMMEM::pinyin_off, kPinyin},
      {"pinyin_len", &LMMEM::pinyin_len, 0x1A700},     {"zdym_off", &LMMEM::zdym_off, kZdym},
      {"zdym_len", &LMMEM::zdym_len, kZdymLen},        {"zdfh_off", &LMMEM::zdfh_off, kZdfh},
      {"zdfh_len", &LMMEM::zdfh_len, 0},               {"dict_off", &LMMEM::dict_off, kDict},
      {"dict_len", &LMMEM::dict_len, 0},               {"pydict_len", &LMMEM::pydict_len, 0},
      {"work_off", &LMMEM::work_off, kWork},           {"kzck_off", &LMMEM::kzck_off, kKzck},
      {"twocode_off", &LMMEM::twocode_off, kTwoCode},  {"twocode_len", &LMMEM::twocode_len, 48132},
      {"ffchars_off", &LMMEM::ffchars_off, kFfChars},  {"ffchars_len", &LMMEM::ffchars_len, 0xC000},
      {"valid_mark", &LMMEM::valid_mark, 0},           {"article_len", &LMMEM::article_len, 0},
  };
  for (const auto& e : expected) EXPECT_EQ(lmmem0.*e.field, e.expected) << e.name;

  // The last entry is the size of the whole skin area: 194584 + 476424 = 671008, where the memo
  // begins.
  const std::int32_t skin[] = {0, 300, 600, 39272, 10600, 284776, 295656, 331752, 6480, 462824, 476424};
  EXPECT_TRUE(std::equal(std::begin(skin), std::end(skin), std::begin(bmp0)));
}

TEST_F(DataBlockLayoutTest, LayoutLeavesLoadMarksAndArticleLengthAlone) {
  lmmem0 = LMMEM{};
  lmmem0.valid_mark = kLmmemValidMark;
  lmmem0.valid_mark2 = kLmmemValidMark2;
  lmmem0.article_len = 777;
  // Called directly, because layout() would clear the very fields this test sets.
  getmemlong();
  EXPECT_EQ(lmmem0.valid_mark, kLmmemValidMark);
  EXPECT_EQ(lmmem0.valid_mark2, kLmmemValidMark2);
  EXPECT_EQ(lmmem0.article_len, 777u);
}

// Files to create before laying out: in the data dir or the install dir.
struct FileSpec {
  bool in_data_dir;
  const char* name;
  std::uintmax_t size;
  std::string bytes = "";  // the file's first bytes, when they matter
};

struct DictCase {
  const char* label;
  std::vector<FileSpec> files;
  std::uint32_t dict_len;
  // Only user files are listed here, since files in the install directory must stay untouched.
  std::vector<const char*> moved_aside;  // data-dir files expected renamed, not deleted
};

// A sound Wubi dictionary of exactly `size` bytes (more than 5000): phrases
// of two to four GB characters, each followed by ";" and a blank, and for
// an odd size the closing NUL of a copy saved from the block.
std::string sound_wubi(std::size_t size) {
  std::string out;
  // Characters and separators both take two bytes, so the phrases can fill only an even size; an
  // odd one gets its last byte from the NUL at the end.
  const std::size_t text = size - size % 2;
  while (out.size() < text) {
    const std::size_t left = text - out.size();
    // A usual phrase takes 4 bytes and its separator 2. From 12 bytes on, this leaves at least 6,
    // so the last phrase gets 4, 6 or 8 bytes and ends exactly at the size. For 700000 the last
    // step has 10 bytes left: a phrase of 8 and "; ".
    const std::size_t phrase = left >= 12 ? 4 : left - 2;  // 8 + ... keeps the rest even and >= 4
    for (std::size_t i = 0; i < phrase; i += 2) out += "\xB0\xA1";
    out += "; ";
  }
  if (size % 2) out += '\0';
  return out;
}

TEST_F(DataBlockLayoutTest, WubiDictionaryLengthFollowsBackupThenWholeCopies) {
  // The backup is taken first, by size alone. After it come the dictionary copies, which must be
  // larger than 5000 bytes, and the user's must also have sound content. The plain text comes last
  // and has no such minimum: 1234 bytes are accepted. A refused user copy is renamed, so that the
  // file measured here is also the one a later load finds.
  const DictCase cases[] = {
      {"backup wins over a larger copy",
       {{true, "lumocyzk.bak", 7000}, {true, "lumocyzk.zvd", 900000}}, 7000, {}},
      {"damaged user copy, shipped .dat",
       {{true, "lumocyzk.zvd", 4000}, {false, "lumocyzk.dat", 900000}}, 900000, {"lumocyzk.zvd"}},
      {"damaged user copy, shipped copy of the same name is what loads next",
       {{true, "lumocyzk.zvd", 4000}, {false, "lumocyzk.zvd", 700000}}, 700000, {"lumocyzk.zvd"}},
      {"a foreign file in the user's place: the content is checked, not only the size",
       {{true, "lumocyzk.zvd", 900000, "\xFF\xFF\xFF\xFF"}, {false, "lumocyzk.zvd", 700000}}, 700000,
       {"lumocyzk.zvd"}},
      {"a user copy cut inside a phrase",
       {{true, "lumocyzk.zvd", 900000, "cut"}, {false, "lumocyzk.zvd", 700000}}, 700000, {"lumocyzk.zvd"}},
      {"exactly 5000 bytes counts as damaged",
       {{true, "lumocyzk.zvd", 5000}, {true, "lumocyzk.dat", 5003}}, 5003, {"lumocyzk.zvd"}},
      {"damaged .dat falls through to the text",
       {{true, "lumocyzk.dat", 3000}, {false, "lumocyzk.txt", 1234}}, 1234, {"lumocyzk.dat"}},
      {"a damaged shipped copy is skipped, not touched",
       {{false, "lumocyzk.zvd", 3000}}, 0, {}},
      {"nothing at all", {}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Files from the case before would take part in the lookup, so both directories are emptied.
    // The name "x" serves only to reach the data directory and need not exist.
    fs::remove_all(fs::path(data_file("x")).parent_path());
    fs::remove_all(install());
    fs::create_directories(install());
    for (const auto& f : c.files) {
      const std::string path = f.in_data_dir ? data_file(f.name) : install_file(f.name);
      const bool dictionary = std::string(f.name) != "lumocyzk.txt" && std::string(f.name) != "lumocyzk.bak";
      // Up to 5000 bytes the size alone condemns a dictionary, and for the backup and the text
      // only the size counts, so NULs will do. Larger dictionaries need real content, or they
      // would be refused for a reason the case does not mean.
      if (!dictionary || f.size <= 5000) {
        make_file(path, f.size, f.bytes);
      } else if (f.bytes == "cut") {
        // Dropping three bytes takes the final "; " and half of the last character. The 899997
        // bytes left are far above the minimum, so only a look at the content can refuse them.
        write(path, sound_wubi(f.size).substr(0, f.size - 3));
      } else {
        std::string bytes = sound_wubi(f.size);
        // Overwrites the head without changing the length; when the case gives no bytes, the
        // dictionary stays sound.
        bytes.replace(0, f.bytes.size(), f.bytes);
        write(path, bytes);
      }
    }

    layout();
    EXPECT_EQ(lmmem0.dict_len, c.dict_len);
    for (const char* name : c.moved_aside) {
      EXPECT_FALSE(exists(data_file(name)));
      ASSERT_TRUE(exists(data_file(std::string(name) + ".damaged")));
      // The old content must survive the renaming, so an empty file under the new name is not
      // enough.
      EXPECT_GT(fs::file_size(data_file(std::string(name) + ".damaged")), 0u);
    }
    for (const auto& f : c.files) {
      // This includes the shipped copies that were refused: they are passed over and keep their
      // names.
      if (!f.in_data_dir) {
        EXPECT_TRUE(exists(install_file(f.name))) << f.name;
      }
    }
  }
}

struct LengthCase {
  const char* label;
  std::vector<FileSpec> files;
  std::uint32_t LMMEM::*field;
  std::uint32_t expected;
};

TEST_F(DataBlockLayoutTest, MeasuredLengthsFollowTheirLookupRules) {
  // The content has to be sound for the user copy to win, and its size is taken from the result
  // rather than from the 40000 asked for.
  const std::string user_pinyin = scrambled0(pinyin_dictionary(40000));
  // Of the user-code files only the largest counts, not their sum: 300, 500 and 200 give 500, and
  // with the tables of 70 and 30 and the extra 1000 the length is 1600. A user copy hides a
  // shipped file of the same name even when it is smaller, so 10 and 800 give 1010. An empty
  // short-text file gives 0, while a missing one gives the default of 8176.
  const LengthCase cases[] = {
      {"pinyin backup wins", {{true, "lumopyck.bak", 9000}, {true, "lumopyck.zvd", 50000}},
       &LMMEM::pydict_len, 9000},
      {"pinyin user copy over shipped",
       {{true, "lumopyck.zvd", user_pinyin.size(), user_pinyin}, {false, "lumopyck.zvd", 60000}},
       &LMMEM::pydict_len, static_cast<std::uint32_t>(user_pinyin.size())},
      {"a damaged pinyin user copy gives way to the shipped one",
       {{true, "lumopyck.zvd", 50000}, {false, "lumopyck.zvd", 60000}}, &LMMEM::pydict_len, 60000},
      {"pinyin shipped .dat", {{false, "lumopyck.dat", 80000}}, &LMMEM::pydict_len, 80000},
      {"pinyin none", {}, &LMMEM::pydict_len, 0},
      {"largest user-code file plus the shipped symbol tables plus 1000",
       {{true, "lumozdym.zvd", 300}, {false, "lmpyzdym.zvd", 500}, {true, "ftpyzdym.txt", 200},
        {false, "wbgfhzb.txt", 70}, {false, "pygfhzb.txt", 30}},
       &LMMEM::zdym_len, 500 + 70 + 30 + 1000},
      {"symbol tables count only from the install dir",
       {{true, "wbgfhzb.txt", 9999}, {true, "pygfhzb.txt", 9999}}, &LMMEM::zdym_len, 1000},
      {"a user copy shadows the shipped code file",
       {{true, "ftlmzdym.txt", 10}, {false, "ftlmzdym.txt", 800}}, &LMMEM::zdym_len, 1010},
      {"user symbols", {{true, "lumozdfh.zvd", 123}}, &LMMEM::zdfh_len, 123},
      {"shipped symbols", {{false, "lumozdfh.zvd", 456}}, &LMMEM::zdfh_len, 456},
      {"short texts", {{false, "lumodwdw.txt", 100}}, &LMMEM::dwdw_len, 100},
      {"empty short texts", {{true, "lumodwdw.txt", 0}}, &LMMEM::dwdw_len, 0},
      {"a runaway file is cut", {{true, "lumodwdw.txt", 300u << 20}}, &LMMEM::dwdw_len,
       kMaxLayoutFileSize},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(fs::path(data_file("x")).parent_path());
    fs::remove_all(install());
    fs::create_directories(install());
    for (const auto& f : c.files) make_file(f.in_data_dir ? data_file(f.name) : install_file(f.name), f.size, f.bytes);

    layout();
    EXPECT_EQ(lmmem0.*c.field, c.expected);
    // The regions behind follow the measured lengths.
    EXPECT_EQ(lmmem0.wbcode_off, lmmem0.dwdw_off + lmmem0.dwdw_len + 32);
    EXPECT_EQ(lmmem0.zdfh_off, lmmem0.zdym_off + lmmem0.zdym_len + 32);
    EXPECT_EQ(lmmem0.dict_off, lmmem0.zdfh_off + lmmem0.zdfh_len + 522);
    // Both dictionaries start at dict_off, so the larger one decides. With no Wubi dictionary and
    // a pinyin one of 60000 bytes, the work area starts 125536 bytes behind it.
    EXPECT_EQ(lmmem0.work_off,
              lmmem0.dict_off + std::max(lmmem0.dict_len, lmmem0.pydict_len) + 0x10000);
  }
}

// The ends are exclusive, so regions that only touch do not overlap: 0 with size 10 and 10 with
// size 5 give false. The 64-bit parameters keep the sums from wrapping where 32-bit offsets might.
bool overlap(std::uint64_t a, std::uint64_t a_size, std::uint64_t b, std::uint64_t b_size) {
  return a < b + b_size && b < a + a_size;
}

TEST_F(DataBlockLayoutTest, RandomFileSizesKeepRegionsDisjointAndInsideTheBlock) {
  const char* const data_names[] = {"lumodwdw.txt", "lumozdym.zvd", "ftpyzdym.txt",
                                    "lumozdfh.zvd", "lumocyzk.zvd", "lumopyck.zvd"};
  const char* const install_names[] = {"lmpyzdym.zvd", "wbgfhzb.txt", "pygfhzb.txt",
                                       "lumocyzk.dat", "lumopyck.dat"};
  // The fixed seed gives the same files on every run with the same library, so a failing round can
  // be repeated.
  std::mt19937 rng(20240501);
  std::uniform_int_distribution<std::uintmax_t> size(0, 3'000'000);
  std::bernoulli_distribution present(0.6);

  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove_all(fs::path(data_file("x")).parent_path());
    fs::remove_all(install());
    fs::create_directories(install());
    for (const char* name : data_names)
      if (present(rng)) make_file(data_file(name), size(rng));
    for (const char* name : install_names)
      if (present(rng)) make_file(install_file(name), size(rng));

    const std::uint32_t end = layout();
    // The block ends behind the spare area, whose start is what layout() returns. The sum is made
    // in 64 bits so that it cannot wrap and let a region that is too long pass.
    const std::uint64_t memj = std::uint64_t{end} + kSpareEndSize;
    const auto regions = datablock_regions();
    ASSERT_FALSE(regions.empty());
    // The spare end must stay the last region, or the block size worked out above would not cover
    // what follows it.
    EXPECT_EQ(regions.back().offset, end);
    EXPECT_EQ(end, lmmem0.ffchars_off + 0xC000u + 0x4000u + 32u);
    EXPECT_EQ(lmmem0.twocode_off, lmmem0.kzck_off + 0x192000u);

    for (std::size_t i = 0; i < regions.size(); ++i) {
      const auto& r = regions[i];
      EXPECT_LE(std::uint64_t{r.offset} + r.size, memj) << r.name;
      // Starting at i + 1 compares each pair once and no region with itself.
      for (std::size_t j = i + 1; j < regions.size(); ++j)
        EXPECT_FALSE(overlap(r.offset, r.size, regions[j].offset, regions[j].size))
            << r.name << " and " << regions[j].name;
    }

    // The areas the engines reach beyond the recorded lengths are the regions' own.
    const struct {
      const char* name;
      std::uint32_t offset;
      std::uint64_t size;
    } owned[] = {
        {"memo", lmmem0.memo_off, 0x10000 + 23912},
        {"pyinbuf", lmmem0.pyinbuf_off, 24600 + 13600},
        {"dict", lmmem0.dict_off, std::max(lmmem0.dict_len, lmmem0.pydict_len) + 0x10000ull},
        {"dwdw", lmmem0.dwdw_off, lmmem0.dwdw_len},
        {"zdym", lmmem0.zdym_off, lmmem0.zdym_len},
        {"zdfh", lmmem0.zdfh_off, lmmem0.zdfh_len},
        {"work", lmmem0.work_off, 0x10000},
        {"kzck", lmmem0.kzck_off, 0x192000},
        {"skin", lmmem0.skin_off, static_cast<std::uint64_t>(bmp0[kSkinLayoutEntries - 1])},
        {"twocode", lmmem0.twocode_off, 48132},
        {"ffchars", lmmem0.ffchars_off, 0xC000 + 0x4000},
    };
    // These sizes include the room used behind a recorded length. For the memo, 65536 + 23912 =
    // 89448 bytes from 671008 reach exactly to 760456, where the next region starts. A region of
    // length 0, such as the user symbols without a file, must still be listed, or the search below
    // gives null.
    for (const auto& o : owned) {
      const DataBlockRegion* r = find_region(regions, o.name);
      ASSERT_NE(r, nullptr) << o.name;
      EXPECT_EQ(r->offset, o.offset) << o.name;
      EXPECT_EQ(r->size, o.size) << o.name;
    }
  }
}

TEST_F(DataBlockLayoutTest, HeaderAreasAreDisjointAndInsideTheHeader) {
  layout();
  const auto regions = datablock_regions();
  const DataBlockRegion* header = find_region(regions, "header");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->offset, 0u);
  // The header ends where the soft keyboard region begins, so a larger header would move every
  // fixed offset behind it.
  EXPECT_EQ(header->size, 15210u);

  const auto areas = datablock_header_areas();
  for (std::size_t i = 0; i < areas.size(); ++i) {
    // An area may end exactly at 15210 but not beyond, because the next bytes belong to another
    // region.
    EXPECT_LE(areas[i].offset + areas[i].size, header->size) << areas[i].name;
    for (std::size_t j = i + 1; j < areas.size(); ++j)
      EXPECT_FALSE(overlap(areas[i].offset, areas[i].size, areas[j].offset, areas[j].size))
          << areas[i].name << " and " << areas[j].name;
  }
}

}  // namespace
