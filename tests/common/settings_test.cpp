/*
 * Drives the load, change and save of the 200-byte settings record through real files in a
 * temporary home. A load picks the data-dir copy, the shipped copy or the defaults and fills the
 * global szsj1, and it also sets the free-form flag and the key colour. Changes are tracked by two
 * values, the pending flag lmstrat2 and the marker inside the record, which the two save functions
 * read differently. The tests share these globals, so each one first sets the state it depends on.
 */
#include "common/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "common/dirs.h"
#include "common/keycolour.h"
#include "support/temp_home.h"

namespace {

std::string image(const SZSJ& s) { return std::string(reinterpret_cast<const char*>(s.bytes()), 200); }

// lmsetszsj0 writes its defaults into the global record, so the caller's record is put aside and
// brought back. This lets a test compare a freshly loaded szsj1 with the defaults without losing
// it.
SZSJ defaults() {
  SZSJ saved = szsj1;
  lmsetszsj0(0);
  SZSJ d = szsj1;
  szsj1 = saved;
  return d;
}

class SettingsTest : public TempHome {
 protected:
  // The globals outlive a test, so they are zeroed here; a marker or pending flag left by an
  // earlier test would change what the loads and saves do.
  void SetUp() override {
    TempHome::SetUp();
    std::memset(&szsj1, 0, sizeof szsj1);
    std::memset(&lmclersj0, 0, sizeof lmclersj0);
    lmstrat2 = 0;
  }
};

TEST_F(SettingsTest, DefaultImageMatchesTheDocumentedColumn) {
  const SZSJ d = defaults();
  // byte -> default; every other byte of the image is 0.
  const std::pair<int, int> nonzero[] = {{0, 2},  {8, 54}, {9, 1},  {10, 1}, {12, 1}, {17, 1},
                                         {19, 1}, {21, 1}, {22, 2}, {23, 1}, {36, 1}, {37, 1},
                                         {41, 1}, {42, 1}, {50, 5}, {52, 16}, {58, 1}, {70, 1},
                                         {72, 1}, {95, 1}};
  // Starting from all zeros makes the comparison catch a default set at an unlisted byte as well
  // as a wrong value at a listed one.
  std::string expect(200, '\0');
  for (auto [byte, value] : nonzero) expect[byte] = static_cast<char>(value);
  EXPECT_EQ(image(d), expect);
}

TEST_F(SettingsTest, LoadSourcesDecideWhatIsKept) {
  std::string shipped(200, '\0');
  shipped[0] = 1;                          // a style the shipped copy may not force
  shipped[3] = 10, shipped[5] = 20;        // a position
  shipped[27] = 1, shipped[94] = 1, shipped[60] = 2;
  std::string user = shipped;
  user[44] = 'X';

  struct Case {
    const char* what;
    bool data, install;
    std::size_t data_len;
  } cases[] = {{"none", false, false, 0},
               {"install only", false, true, 0},
               {"data dir", true, true, 200},
               {"short data file", true, false, 150},
               {"short data file over a shipped copy", true, true, 1},
               {"empty data file", true, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(&szsj1, 0xEE, sizeof szsj1);  // stale bytes from an earlier load
    ::unlink(data_file("lmszsj43.zvd").c_str());
    ::unlink(data_file("lmszsj43.zvd.damaged").c_str());
    ::unlink(install_file("lmszsj43.zvd").c_str());
    if (c.install) write(install_file("lmszsj43.zvd"), shipped);
    // A length of 0 still creates a file, so the empty data file is a different case from no data
    // file at all.
    if (c.data) write(data_file("lmszsj43.zvd"), user.substr(0, c.data_len));
    loadszsjFile();

    // A data file under 200 bytes counts as cut. With 1 byte over a shipped copy, the load falls
    // through to the shipped branch below; with 150 bytes and no shipped copy, it ends at the
    // plain defaults.
    const bool cut = c.data && c.data_len < 200;
    if (cut) {
      // A cut record is the user's only copy: set aside, never mixed with
      // stale bytes and saved back; the record loads as if there were none.
      EXPECT_FALSE(exists(data_file("lmszsj43.zvd")));
      EXPECT_EQ(read(data_file("lmszsj43.zvd.damaged")), user.substr(0, c.data_len));
    }
    if (c.data && !cut) {
      // A whole user record is taken byte for byte, including style 1 and the position 10, 20,
      // which are not accepted from the shipped copy.
      EXPECT_EQ(image(szsj1), user);
    } else if (c.install) {
      // The shipped copy supplies only the bytes the defaults do not force.
      EXPECT_EQ(szsj1.window_style, 2);
      EXPECT_EQ(+szsj1.status_x, 0);  // a packed field: compared as a value
      EXPECT_EQ(+szsj1.status_y, 0);
      EXPECT_EQ(szsj1.double_pinyin, 0);
      EXPECT_EQ(szsj1.start_in_wubi, 1);
      EXPECT_EQ(szsj1.auto_phrase, 2);
    } else {
      EXPECT_EQ(image(szsj1), image(defaults()));
    }
  }
}

// A save after a cut record was set aside writes a whole record and leaves
// the user's cut copy where it was put.
TEST_F(SettingsTest, SavingAfterACutRecordKeepsTheCutCopy) {
  std::string user(120, '\x01');
  write(data_file("lmszsj43.zvd"), user);
  loadszsjFile();
  // Without a pending change writeszsj returns true but writes nothing, and the size check below
  // would find no file.
  mark_settings_changed();
  ASSERT_TRUE(writeszsj());
  EXPECT_EQ(read(data_file("lmszsj43.zvd")).size(), 200u);
  EXPECT_EQ(read(data_file("lmszsj43.zvd.damaged")), user);
}

TEST_F(SettingsTest, DamagedWindowStyleResetsTheWholeRecord) {
  std::string rec(200, '\x01');
  // The record has its full length, so only the style 7 can give it away. The 0x01 bytes elsewhere
  // would show up if just the style were reset, and the 'X' in the file must not survive as a sign
  // of a loaded record.
  rec[0] = 7;
  rec[44] = 'X';
  write(data_file("lmszsj43.zvd"), rec);
  loadszsjFile();
  EXPECT_EQ(image(szsj1), image(defaults()));
  EXPECT_EQ(szsj1.state_marker, 0);
}

TEST_F(SettingsTest, FreshStartLoadsOnTheFirstKey) {
  loadszsjFile();
  EXPECT_EQ(szsj1.state_marker, 0);
  readszsj(nullptr);
  EXPECT_EQ(szsj1.state_marker, 'X');
  // Loaded: a further call only copies the composition-window position.
  szsj1.state_marker = 'Y';
  szsj1.comp_window_x = 321;
  szsj1.comp_window_y = 654;
  // Style 1 differs from the default 2, so a reload of the defaults would show here. The marker
  // 'Y' must count as loaded just as 'X' does.
  szsj1.window_style = 1;
  readszsj1();
  EXPECT_EQ(szsj1.state_marker, 'Y');
  EXPECT_EQ(szsj1.window_style, 1);
  EXPECT_EQ(lmckwzsj0[0], 321u);
  EXPECT_EQ(lmckwzsj0[1], 654u);
}

TEST_F(SettingsTest, FreeFormFlagFollowsModeAndSetting) {
  // The flag needs byte 91 set and Pinyin mode in byte 25 off: 1 and 0 give 1, while 1 and 1 give
  // 0.
  for (auto [free_form, pinyin, expect] : {std::tuple{1, 0, 1}, {1, 1, 0}, {0, 0, 0}}) {
    std::string rec(200, '\0');
    // A valid style is needed, since a damaged one would replace the whole record with defaults
    // and lose the two bytes under test.
    rec[0] = 2;
    rec[91] = static_cast<char>(free_form);
    rec[25] = static_cast<char>(pinyin);
    write(data_file("lmszsj43.zvd"), rec);
    loadszsjFile();
    EXPECT_EQ(fywbbz.load(), expect);
  }
}

// writeszsj goes by the pending flag alone: it writes, clears the flag and sets the marker to 'X'.
// writeszsj0 writes only when the flag is 1 and the marker is 'Y', saves the font and colour file
// too, and leaves the flag at 1. A later writeszsj therefore still writes, as the first case shows
// with 1 and 'X'.
TEST_F(SettingsTest, WriteRules) {
  lmsetszsj0(0);
  struct Case {
    int pending;
    char marker;
    bool use_writeszsj0;
    bool writes;
    int pending_after;
    char marker_after;
  } cases[] = {
      {1, 'X', false, true, 0, 'X'},  {1, 'Y', false, true, 0, 'X'}, {0, 'Y', false, false, 0, 'Y'},
      {1, 'Y', true, true, 1, 'X'},   {1, 'X', true, false, 1, 'X'}, {0, 'Y', true, false, 0, 'Y'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.use_writeszsj0 ? "writeszsj0 " : "writeszsj ") + c.marker +
                 std::to_string(c.pending));
    ::unlink(data_file("lmszsj43.zvd").c_str());
    ::unlink(data_file("cfontset.zvd").c_str());
    lmstrat2 = c.pending;
    szsj1.state_marker = static_cast<std::uint8_t>(c.marker);
    // Having nothing to write also counts as success; false is kept for a save that failed.
    EXPECT_TRUE(c.use_writeszsj0 ? writeszsj0(0) : writeszsj());
    EXPECT_EQ(exists(data_file("lmszsj43.zvd")), c.writes);
    EXPECT_EQ(exists(data_file("cfontset.zvd")), c.writes && c.use_writeszsj0);
    EXPECT_EQ(lmstrat2.load(), c.pending_after);
    EXPECT_EQ(szsj1.state_marker, c.marker_after);
    if (c.writes) {
      EXPECT_EQ(read(data_file("lmszsj43.zvd")).size(), 200u);
    }
  }
}

TEST_F(SettingsTest, FailedSaveIsReportedAndStaysPending) {
  lmsetszsj0(0);
  mark_settings_changed();
  // A folder where the file should be: the rename over it fails, as a full
  // disk or a read-only home would, whoever runs the test.
  ASSERT_EQ(::mkdir(data_file("lmszsj43.zvd").c_str(), 0700), 0);
  EXPECT_FALSE(writeszsj());
  // Both the flag and the marker must stay as they were, or the retry after the folder is removed
  // would find nothing to save and the change would be lost.
  EXPECT_EQ(lmstrat2.load(), 1);
  EXPECT_EQ(szsj1.state_marker, 'Y');
  EXPECT_FALSE(writeszsj0(0));
  EXPECT_EQ(szsj1.state_marker, 'Y');
  ASSERT_EQ(::rmdir(data_file("lmszsj43.zvd").c_str()), 0);
  EXPECT_TRUE(writeszsj());
  EXPECT_EQ(lmstrat2.load(), 0);
  EXPECT_EQ(szsj1.state_marker, 'X');
}

TEST_F(SettingsTest, FontColourFileShortOrMissingTakesDefaults) {
  struct Case {
    std::size_t length;
    bool defaults;
  } cases[] = {{0, true}, {100, true}, {495, true}, {496, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string file(c.length, '\x11');
    ::unlink(data_file("cfontset.zvd").c_str());
    // Length 0 stands for a missing file here, as none is written.
    if (c.length) write(data_file("cfontset.zvd"), file);
    // The 0x22 fill tells bytes that were kept from bytes read as 0x11. With 100 bytes, spare0
    // becomes 0x11 and the tail stays 0x22, while the named fields still take their defaults; only
    // at 496 do the fields come from the file.
    std::memset(&lmclersj0, 0x22, sizeof lmclersj0);
    readckfont1();
    if (c.defaults) {
      EXPECT_EQ(lmclersj0.candidate_colour, 0x6C3200u);
      EXPECT_EQ(lmclersj0.sentence_colour, 0u);
      EXPECT_EQ(lmclersj0.mode_name_colour, 0x481E23u);
      EXPECT_EQ(lmclersj0.font_class, 6);
    } else {
      EXPECT_EQ(lmclersj0.candidate_colour, 0x1111111111111111u);
    }
    // Bytes outside the nine fields are what was read, or kept.
    const unsigned char expect0 = c.length >= 16 ? 0x11 : 0x22;
    EXPECT_EQ(lmclersj0.spare0[0], expect0);
    const unsigned char expect_tail = c.length >= 496 ? 0x11 : 0x22;
    EXPECT_EQ(lmclersj0.spare84[411], expect_tail);
  }
}

TEST_F(SettingsTest, KeyColourFromTheDataDirOnly) {
  struct Case {
    std::string bytes;
    std::uint32_t colour;
  } cases[] = {
      {"", kDefaultKeyColour},
      {std::string("\x33\x66\x99", 3), kDefaultKeyColour},
      {std::string("\x33\x66\x99\x00", 4), 0x996633},
      // A fourth byte is no part of the colour.
      {std::string("\x33\x66\x99\xFF", 4), 0x996633},
      {std::string("\x00\x00\x00\x7F", 4), 0x000000},
      {std::string("\x10\x20\x30\x00\x01\x02\x03\x04\x05\x06\x07\x08", 12), 0x302010},
  };
  for (const Case& c : cases) {
    ::unlink(data_file("keycolor.zvd").c_str());
    if (!c.bytes.empty()) write(data_file("keycolor.zvd"), c.bytes);
    // Two cases in a row expect 0x996633, so without this reset a call that left the colour alone
    // would pass on the previous value.
    kcolor0 = 1;
    // The first byte is the lowest: 0x33, 0x66, 0x99 give 0x996633. Three bytes are too few and
    // give the default, and bytes after the fourth are ignored.
    getpmjpcolor(0);
    EXPECT_EQ(kcolor0, c.colour) << c.bytes.size();
  }
  // An install-dir copy is never read.
  ::unlink(data_file("keycolor.zvd").c_str());
  write(install_file("keycolor.zvd"), std::string("\x01\x02\x03\x00", 4));
  getpmjpcolor(0);
  EXPECT_EQ(kcolor0, kDefaultKeyColour);
  // The outer two bytes trade places and the middle one stays, so 0x99, 0x66, 0x33 becomes 0x33,
  // 0x66, 0x99.
  EXPECT_EQ(getpmjpcolor1(0x996633), 0x336699u);
  // The settings load reads it too.
  write(data_file("keycolor.zvd"), std::string("\x33\x66\x99\x00", 4));
  loadszsjFile();
  EXPECT_EQ(kcolor0, 0x996633u);
  lmstrat2 = 0;
  // Called with 1, it also leaves the settings pending and marked 'Y', the state in which either
  // save function writes.
  getpmjpcolor(1);
  EXPECT_EQ(lmstrat2.load(), 1);
  EXPECT_EQ(szsj1.state_marker, 'Y');
}

}  // namespace
