// The loaders keep every table inside its own area: the tables that used to
// spill into their neighbours have areas of their own, and guard bytes and
// tags sit in gaps that belong to no other region.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/dataload_fixtures.h"

namespace {

using namespace dataload_fixtures;

class RegionTest : public LoadedBlock {
 protected:
  // The region that holds `offset`, or null for a gap.
  static const DataBlockRegion* region_at(const std::vector<DataBlockRegion>& regions,
                                          std::uint64_t offset) {
    for (const auto& r : regions)
      if (offset >= r.offset && offset < std::uint64_t{r.offset} + r.size) return &r;
    return nullptr;
  }
  static const DataBlockRegion* named(const std::vector<DataBlockRegion>& regions,
                                      const std::string& name) {
    for (const auto& r : regions)
      if (name == r.name) return &r;
    return nullptr;
  }
};

TEST_F(RegionTest, OwnAreasAreLargeEnoughAndOverlapNothing) {
  load();
  const auto regions = datablock_regions();
  const DataBlockRegion* two = named(regions, "twocode");
  const DataBlockRegion* ff = named(regions, "ffchars");
  ASSERT_NE(two, nullptr);
  ASSERT_NE(ff, nullptr);
  EXPECT_EQ(two->offset, lmmem0.twocode_off);
  EXPECT_EQ(ff->offset, lmmem0.ffchars_off);
  EXPECT_GE(lmmem0.twocode_len, 48132u);
  EXPECT_GE(lmmem0.ffchars_len, 0xC000u);

  for (const auto& r : regions) {
    EXPECT_LE(std::uint64_t{r.offset} + r.size, memj.load()) << r.name;
    for (const auto* own : {two, ff}) {
      if (&r == own) continue;
      const bool overlap = r.offset < own->offset + own->size && own->offset < r.offset + r.size;
      EXPECT_FALSE(overlap) << r.name << " and " << own->name;
    }
  }
  // Where the older layout put them, they would reach their neighbours.
  EXPECT_GT(lmmem0.hzbs_off + 48132u, lmmem0.hzbs_off + lmmem0.hzbs_len + 768u)
      << "into the skin region";
  EXPECT_GT(lmmem0.gbchars_off + 0xC000u, lmmem0.hzbs_off)
      << "over the GBK list into the attributes";
}

TEST_F(RegionTest, WholeTwoLetterCodeTableLoadsWithoutTouchingItsNeighbours) {
  write(data_file("lmhzbs.zvd"), filled(48132, '\x7E'));
  write(install_file("lmpyzdfy.txt"), filled(8192, 'z'));
  write(install_file("cyoutdhz.zvd"), scrambled1(filled(2478, '\x31')));
  load();
  EXPECT_EQ(bytes_at(lmmem0.twocode_off, 48132), filled(48132, '\x7E'));
  EXPECT_EQ(bytes_at(lmmem0.hzbs_off + 33280, 8192), filled(8192, 'z'));
  EXPECT_EQ(bytes_at(lmmem0.hzbs_off + 43572, 2478), filled(2478, '\x31'));
  EXPECT_EQ(bytes_at(lmmem0.hzbs_off, 16), filled(16, '\0'))
      << "nothing of the table lands in hzbs";
  EXPECT_EQ(bytes_at(lmmem0.skin_off, 16), filled(16, '\0'));
}

TEST_F(RegionTest, GuardBytesAndTagsLieInGapsOrTheirOwnRegion) {
  load();
  const auto regions = datablock_regions();
  struct Mark {
    const char* label;
    std::uint64_t offset;
    const char* own;  // null: must lie in a gap
  } marks[] = {
      {"GB list guard before", lmmem0.gbchars_off - 2u, nullptr},
      {"GB list guard after", lmmem0.gbchars_off + lmmem0.gbchars_len + 2u, nullptr},
      {"GBK list guard before", lmmem0.gbkchars_off - 2u, nullptr},
      {"GBK list guard after", lmmem0.gbkchars_off + lmmem0.gbkchars_len + 2u, nullptr},
      {"sentence memory guard before", lmmem0.sentmem_off - 2u, nullptr},
      {"sentence memory guard after", lmmem0.sentmem_off + 0xFFFFu, "sentmem"},
      {"automatic phrases guard after", lmmem0.autocz_off + 0xFFFFu, "autocz"},
      {"automatic phrases length word", lmmem0.autocz_off + 65530u, "autocz"},
      {"dictionary tag", lmmem0.dict_off - 2u, nullptr},
      {"dictionary tag, second byte", lmmem0.dict_off - 1u, nullptr},
      {"single characters end", lmmem0.dwhz_off + lmmem0.dwhz_len + 1u, nullptr},
      {"symbols line end", lmmem0.zdfh_off + 1u, nullptr},
  };
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.label);
    const DataBlockRegion* r = region_at(regions, m.offset);
    if (m.own) {
      ASSERT_NE(r, nullptr);
      EXPECT_STREQ(r->name, m.own);
    } else {
      EXPECT_EQ(r, nullptr) << "inside " << (r ? r->name : "");
    }
  }
  // The automatic phrases' guard before the list is the last bytes of the
  // memo extension, which its letter blocks (+84080, 5200 bytes) never reach.
  const DataBlockRegion* memo = named(regions, "memo");
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(lmmem0.autocz_off - 2u, memo->offset + memo->size - 2u);
  EXPECT_LT(84080u + 5200u, memo->size - 2u);
}

}  // namespace
