// Damaged user files met at start-up: set aside, never taken in whole, and
// never saved back larger than what was valid in them.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "common/data_places.h"
#include "tests/common/dataload_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace dataload_fixtures;

class DamagedFileTest : public LoadedBlock {};

// Random bytes led by one that no entry can hold, so no chance run of them
// reads as a whole entry.
std::string garbage(std::size_t size) {
  std::mt19937 rng(1 << 20);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  out[0] = '\x80';
  return out;
}

// A tiny or cut Pinyin dictionary of the user would leave every Pinyin key
// without phrases: it is set aside like a damaged Wubi dictionary and the
// shipped one loads.
TEST_F(DamagedFileTest, ADamagedPinyinDictionaryGivesWayToTheShippedOne) {
  const std::string shipped = pinyin_dictionary(20000);
  const std::string own = pinyin_dictionary(12000);
  struct Case {
    const char* label;
    std::string user_copy;
    bool sound;
  } cases[] = {
      {"0 bytes", "", false},
      {"1 byte", "P", false},
      {"7 bytes", scrambled0(own).substr(0, 7), false},
      {"cut to half", scrambled0(own).substr(0, own.size() / 2), false},
      {"stored plain", own, false},
      {"sound", scrambled0(own), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(fs::path(data_file("x")).parent_path());
    getlmwbdir();
    szsj1.pinyin_mode = 1;
    write(install_file("lumopyck.zvd"), scrambled0(shipped));
    write(data_file("lumopyck.zvd"), c.user_copy);
    load();

    const std::string& loaded = c.sound ? own : shipped;
    EXPECT_TRUE(dict_tags_are(base(), kTagPinyin));
    EXPECT_EQ(lmmem0.pydict_len, loaded.size());
    EXPECT_TRUE(bytes_at(lmmem0.dict_off, loaded.size()) == loaded);
    EXPECT_EQ(exists(data_file("lumopyck.zvd")), c.sound);
    if (!c.sound) {
      EXPECT_TRUE(read(data_file("lumopyck.zvd.damaged")) == c.user_copy) << "set aside, not deleted";
    }
  }
}

// The automatic-phrase list loads only as far as it is a list; a file that
// held more is set aside and its sound part takes its place, so a save
// never writes back what was not valid.
TEST_F(DamagedFileTest, AutomaticPhrasesLoadAndSaveOnlyTheirValidPart) {
  const std::string list = "\xB0\xA1\xB0\xA2; \xC4\xE3\xBA\xC3\xB0\xA1; ";
  struct Case {
    const char* label;
    std::string file;
    bool set_aside;
  } cases[] = {
      {"sound", scrambled0(list), false},
      {"1 MiB of garbage appended", scrambled0(list + garbage(1 << 20)), true},
      {"a NUL run appended", scrambled0(list + filled(300, '\0')), true},
      {"cut inside its last entry", scrambled0(list + "\xCE\xD2\xC3"), true},
      {"garbage only", garbage(5000), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(fs::path(data_file("x")).parent_path());
    getlmwbdir();
    write(data_file("aotowbcz.zvd"), c.file);
    load();

    const std::string valid = c.label == std::string("garbage only") ? "" : list;
    EXPECT_EQ(auto_phrase_length(base()), valid.size());
    EXPECT_TRUE(bytes_at(lmmem0.autocz_off, kAutoPhraseMax) ==
                valid + filled(kAutoPhraseMax - valid.size(), '\0'))
        << "nothing behind the list";
    EXPECT_EQ(read(data_file("aotowbcz.zvd")), scrambled0(valid));
    EXPECT_EQ(exists(data_file("aotowbcz.zvd.damaged")), c.set_aside);
    if (c.set_aside) {
      EXPECT_TRUE(read(data_file("aotowbcz.zvd.damaged")) == c.file);
    }

    lmstrat3 = 1;
    ASSERT_EQ(wlmyjwj(base()), 1);
    EXPECT_EQ(read(data_file("aotowbcz.zvd")), scrambled0(valid));
  }
}

// Whatever lands behind the list in the block (an engine that wrote past
// the last entry, a cut entry) stays out of the saved file.
TEST_F(DamagedFileTest, TheSaverWritesOnlyWholeAutomaticPhrases) {
  const std::string list = "\xB0\xA1\xB0\xA2; ";
  write(data_file("aotowbcz.zvd"), scrambled0(list));
  load();
  const std::string tails[] = {"\xCE\xD2", std::string("\0\0\0junk\xFF", 8), garbage(3000)};
  for (const std::string& tail : tails) {
    std::memcpy(base() + lmmem0.autocz_off + list.size(), tail.data(), tail.size());
    lmstrat3 = 1;
    ASSERT_EQ(wlmyjwj(base()), 1);
    EXPECT_EQ(read(data_file("aotowbcz.zvd")), scrambled0(list));
    std::memset(base() + lmmem0.autocz_off + list.size(), 0, tail.size());
  }
}

}  // namespace
