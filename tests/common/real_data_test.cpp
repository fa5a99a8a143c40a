// The load and save of the process on the full generated data of the build
// tree, in each input mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/block_files.h"
#include "common/common.h"
#include "common/data_checks.h"
#include "support/temp_home.h"

namespace {

class RealDataTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (!use_generated_data()) FAIL() << "no generated data in " << lmexepath;
    std::memset(&szsj1, 0, sizeof szsj1);
    loadszsjFile();
  }
};

TEST_F(RealDataTest, LoadsAndSavesInEachMode) {
  struct Case {
    const char* mode;
    int pinyin;
    int free_form;
    const char* tag;
  } cases[] = {{"Wubi", 0, 0, kTagWubi}, {"Pinyin", 1, 0, kTagPinyin}, {"free-form Wubi", 0, 1, kTagFreeForm}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(szsj1.state_marker, 'X') << "the shipped settings load as loaded";
    szsj1.pinyin_mode = static_cast<std::uint8_t>(c.pinyin);
    szsj1.free_form_wubi = static_cast<std::uint8_t>(c.free_form);
    ASSERT_EQ(lmloadwj(), 1);
    DataBlockLock block(kCallerSaveUserData);
    ASSERT_TRUE(block);
    EXPECT_TRUE(dict_tags_are(block.get(), c.tag));
    if (c.pinyin) {
      EXPECT_GT(lmmem0.pydict_len, 400000u);
      EXPECT_EQ(std::memcmp(block.get() + lmmem0.dict_off, "PY", 2), 0);
    } else if (c.free_form) {
      // The phrase library in the dictionary area, the character table in
      // its own area; the GB2312 order list stays the shipped one.
      EXPECT_EQ(std::memcmp(block.get() + lmmem0.dict_off, "SW", 2), 0);
      EXPECT_EQ(std::memcmp(block.get() + lmmem0.ffchars_off, "SW", 2), 0);
      EXPECT_EQ(byte_sum(block.get() + lmmem0.gbchars_off, kGbListLen), kGbListSum);
      EXPECT_EQ(fywbbz.load(), 1);
    } else {
      EXPECT_GT(lmmem0.dict_len, 400000u);
    }
    lmstrat3 = 1;
    EXPECT_EQ(wlmyjwj(block.get()), 1);
  }
  // Nothing was learned: the saved dictionaries are the shipped ones, the
  // Pinyin one scrambled exactly as shipped.
  for (const char* name : {"lumopyck.zvd", "lumocyzk.zvd"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(exists(data_file(name)));
    EXPECT_EQ(read(data_file(name)), read(lmexepath + "/" + name));
  }
}

}  // namespace
