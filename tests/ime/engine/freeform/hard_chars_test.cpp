// The hard-to-code list: the character picked moves to the front, a full
// list loses its last one, and the list is saved whole. Every change is a
// write of the learned tables, counted so that what is derived from them is
// built again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/block_writes.h"
#include "common/datablock_layout.h"
#include "common/encoding.h"
#include "common/settings.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/wubi/wubi_table.h"
#include "support/temp_home.h"

namespace {

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

// 248 characters of the list, all different.
std::string full_list() {
  std::string list;
  for (int i = 0; i < 248; ++i) {
    list += static_cast<char>(0xB0 + i / 94);
    list += static_cast<char>(0xA1 + i % 94);
  }
  return list;
}

class HardChars : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    saved_ = szsj1;
    szsj1.learning_off = 0;
    layout_.wbcode_off = 0;
    block_.assign(kWbHardCharsAt + kWbHardCharsRoom + 16, '\x5A');
  }
  void TearDown() override {
    szsj1 = saved_;
    TempHome::TearDown();
  }
  char* list() { return block_.data() + kWbHardCharsAt; }
  void set_list(const std::string& text) {
    std::copy(text.begin(), text.end(), list());
    list()[text.size()] = '\0';
  }
  // The list up to its end mark.
  std::string list_text() { return std::string(list(), strnlen(list(), kWbHardCharsRoom)); }
  void pick(const std::string& character) { addynhz(block_.data(), &layout_, character.c_str()); }

  std::vector<char> block_;
  LMMEM layout_{};
  SZSJ saved_{};
};

TEST_F(HardChars, PickedCharacterGoesFirstAndTheListIsSaved) {
  const std::string full = full_list();
  struct Case {
    const char* name;
    std::string before;
    std::string picked;
    std::string after;
  };
  const Case cases[] = {
      {"a new character", gb("凹凸"), gb("丫"), gb("丫凹凸")},
      {"one from the middle", gb("凹凸丫"), gb("凸"), gb("凸凹丫")},
      {"the first one", gb("凹凸"), gb("凹"), gb("凹凸")},
      {"a new one in a full list: the last goes", full, gb("丫"), gb("丫") + full.substr(0, full.size() - 2)},
      {"the last one of a full list", full, full.substr(full.size() - 2),
       full.substr(full.size() - 2) + full.substr(0, full.size() - 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_list(c.before);
    const std::uint64_t version = block_write_version();
    pick(c.picked);
    EXPECT_EQ(list_text(), c.after);
    EXPECT_GT(block_write_version(), version) << "a change of the learned tables is counted";
    EXPECT_EQ(read(data_file("lumoynhz.txt")), c.after);
    EXPECT_EQ(block_[kWbHardCharsAt + kWbHardCharsRoom], '\x5A') << "nothing written past the list's room";
  }
}

TEST_F(HardChars, NothingButAGbCharacterIsTaken) {
  set_list(gb("凹凸"));
  const std::uint64_t version = block_write_version();
  for (const char* refused : {"a", "ab", ""}) pick(refused);
  EXPECT_EQ(list_text(), gb("凹凸"));
  EXPECT_EQ(block_write_version(), version);
  EXPECT_FALSE(exists(data_file("lumoynhz.txt")));
}

}  // namespace
