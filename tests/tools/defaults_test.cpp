// The shipped settings file, profiles and colour record.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "common/dirs.h"
#include "common/settings.h"
#include "support/temp_home.h"
#include "tools/defaults/profiles.h"
#include "tools/defaults/settings_images.h"
#include "tools/defaults/settings_ranges.h"

namespace {

// The pointer is into the string's own buffer, so the string must outlive its use and stay
// unchanged meanwhile.
const std::uint8_t* bytes_of(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Gives every test here a zeroed global settings record, szsj1, on top of the temporary folders.
// The load and default functions under test write into that global, so values of an earlier test
// could otherwise pass for their results.
class ShippedSettings : public TempHome {
 protected:
  // This override replaces the base set-up, so it has to call it itself to get the temporary
  // folders.
  void SetUp() override {
    TempHome::SetUp();
    std::memset(szsj1.bytes(), 0, sizeof szsj1);
  }
};

// The reason for the marker: a record found in the install dir only must
// count as loaded after start-up, or the Pinyin tables are skipped.
TEST_F(ShippedSettings, DefaultFileLoadsAsLoadedRecord) {
  const std::string shipped = settings_file_image(default_settings_record());
  write(install_file(kSettingsFile), shipped);
  // Cleared again just before the load, so that the values checked below come from loadszsjFile()
  // and not from building the image above.
  std::memset(szsj1.bytes(), 0, sizeof szsj1);
  loadszsjFile();
  EXPECT_EQ(szsj1.state_marker, kMarkerLoaded);
  // Comparing whole file images checks every stored byte, not just the marker.
  EXPECT_EQ(settings_file_image(szsj1), shipped);
}

// Fills szsj1 with the runtime defaults, patches the marker in that image and then compares all
// bytes. A default changed in one place but not in the other therefore fails here.
TEST_F(ShippedSettings, DefaultRecordDiffersFromRuntimeDefaultsOnlyInTheMarker) {
  std::string shipped = settings_file_image(default_settings_record());
  lmsetszsj0(0);
  std::string runtime = settings_file_image(szsj1);
  // The marker must be 0 before it is patched, or the patch below would hide a runtime default
  // that already claims to be loaded.
  EXPECT_EQ(runtime[offsetof(SZSJ, state_marker)], 0);
  runtime[offsetof(SZSJ, state_marker)] = static_cast<char>(kMarkerLoaded);
  EXPECT_EQ(shipped, runtime);
}

TEST_F(ShippedSettings, ColourDefaultsIgnoreFilesAndRestoreTheDirs) {
  // A user's own colours must not leak into the shipped record.
  std::string own(sizeof(CLERSJ), '\x11');
  // The same filler goes into both folders, so a colour read from either would show up as repeated
  // 0x11 bytes in the checks below.
  write(data_file(kFontColourFile), own);
  write(install_file(kFontColourFile), own);
  // A copy of the global path, taken before the call, to show that building the record leaves it
  // as it was.
  const std::string data_dir = lmpath;
  const CLERSJ record = default_colour_record();
  EXPECT_EQ(lmpath, data_dir);
  EXPECT_EQ(record.candidate_colour, 0x6C3200u);
  EXPECT_EQ(record.pending_colour, 0x60608Eu);
  EXPECT_EQ(record.hint_colour, 0x875C00u);
  EXPECT_EQ(record.code_colour, 0x450D00u);
  // Red is in the low byte: 0x10551D is red 0x1D, green 0x55, blue 0x10, a dark green.
  EXPECT_EQ(record.highlight_colour, 0x10551Du);
  EXPECT_EQ(record.arrow_colour, 0x08C023u);
  EXPECT_EQ(record.mode_name_colour, 0x481E23u);
  EXPECT_EQ(record.sentence_colour, 0u);
  EXPECT_EQ(record.font_class, 6);
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(record.bytes()[i], 0) << i;
  EXPECT_EQ(colour_file_image(record).size(), 496u);
}

// Starts from an image that passes and changes one byte at a time, so a reported problem can only
// come from that byte.
TEST(SettingsRanges, FindsOutOfRangeAndStrayBytes) {
  const std::string good = settings_file_image(profile_record(ProfileKind::kOfficeWriting));
  ASSERT_EQ(settings_image_problem(bytes_of(good)), "");
  struct Case {
    std::size_t offset;
    std::uint8_t value;
    const char* what;
  } cases[] = {
      {offsetof(SZSJ, window_style), 4, "window_style"},
      {offsetof(SZSJ, panel_font_px), 0, "panel_font_px"},
      {offsetof(SZSJ, state_marker), 'Y', "state_marker"},
      {offsetof(SZSJ, double_pinyin_layout), 5, "double_pinyin_layout"},
      {offsetof(SZSJ, skin_valid), 1, "skin_valid"},
      {13, 1, "byte 13"},      // a byte with no setting
      {199, 7, "byte 199"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the changes from adding up; with two bad bytes the message
    // might name the other one.
    std::string bad = good;
    bad[c.offset] = static_cast<char>(c.value);
    // Only the name of the setting, or the byte number, is looked for, which leaves the rest of
    // the wording free to change.
    EXPECT_NE(settings_image_problem(bytes_of(bad)).find(c.what), std::string::npos) << c.what;
  }
  // Positions and the Shift/Ctrl choices take any value.
  std::string free = good;
  // These changes share one copy because none of them may be reported.
  free[offsetof(SZSJ, status_x)] = 7;
  free[offsetof(SZSJ, english_shift_key)] = 99;
  free[offsetof(SZSJ, comp_window_y) + 3] = 1;
  EXPECT_EQ(settings_image_problem(bytes_of(free)), "");
}

TEST(SettingsProfiles, EachIsInRangeAndDoesWhatItsPageSays) {
  // Profile numbers start at 1 and are cast straight to ProfileKind, so the enum values have to
  // run without a gap up to kProfileCount.
  for (int n = 1; n <= kProfileCount; ++n) {
    const std::string image = settings_file_image(profile_record(static_cast<ProfileKind>(n)));
    EXPECT_EQ(settings_image_problem(bytes_of(image)), "") << profile_file_name(n);
  }
  const SZSJ office = profile_record(ProfileKind::kOfficeWriting);
  const SZSJ chat = profile_record(ProfileKind::kChat);
  const SZSJ pro = profile_record(ProfileKind::kProfessional);
  const SZSJ beginner = profile_record(ProfileKind::kBeginner);

  EXPECT_EQ(office.duplicate_code_phrases, 0);
  EXPECT_EQ(office.all_gb18030_characters, 1);
  EXPECT_EQ(office.sentence_prompt, 1);
  EXPECT_EQ(office.one_code_per_character, 1);

  EXPECT_EQ(chat.all_gb18030_characters, 0);
  EXPECT_EQ(chat.auto_hide, 1);
  EXPECT_GT(chat.hide_delay, 0);
  // Tied to the office profile and not to a number, so the two must change together.
  EXPECT_EQ(chat.duplicate_code_phrases, office.duplicate_code_phrases);

  EXPECT_EQ(pro.duplicate_code_phrases, 2);
  EXPECT_EQ(pro.word_choice, 2);
  EXPECT_NE(pro.auto_phrase, 0) << "no automatic phrases for touch typists";
  EXPECT_NE(pro.prompt_sound, 0);
  EXPECT_EQ(pro.all_gb18030_characters, 0);
  EXPECT_EQ(pro.window_style, 1);
  EXPECT_EQ(pro.show_hints, 0);

  EXPECT_EQ(beginner.window_style, 0);
  EXPECT_EQ(beginner.code_hints, 1);
  EXPECT_EQ(beginner.wubi_code_hint_in_pinyin, 1);
  EXPECT_EQ(beginner.pinyin_hint_in_wubi, 1);

  // What the profiles have in common: they start in Wubi, not in Pinyin mode, and have a status_x
  // of 0.
  for (const SZSJ* p : {&office, &chat, &pro, &beginner}) {
    EXPECT_EQ(p->pinyin_mode, 0);
    EXPECT_EQ(p->start_in_wubi, 1);
    EXPECT_EQ(int{p->status_x}, 0);  // a packed field, compared as a value
  }
  // The number is padded to two digits, so 3 becomes "03".
  EXPECT_EQ(profile_file_name(3), "lmszsj03.zvd");
}

}  // namespace
