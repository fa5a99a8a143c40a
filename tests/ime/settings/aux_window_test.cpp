// The auxiliary window and the settings profiles without an X server, on
// the generated data: the deletion page's choice and what its OK button
// deletes, cancel and close, the profile pages' OK buttons, the page texts,
// and loading and saving profiles 1 to 6 (partial files, run-time bytes,
// damaged ones).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/common.h"
#include "ime/engine/system_keys.h"  // big5bz
#include "ime/engine/window_seam.h"  // qvckbli
#include "ime/settings/aux_window.h"
#include "ime/settings/panel_state.h"
#include "ime/settings/settings_profiles.h"
#include "ime/windows/status_window.h"  // qvcdH
#include "support/temp_home.h"
#include "tests/ime/settings/closed_panels.h"

namespace {

constexpr int kH = 24;

std::string record_image(const SZSJ& record) {
  return std::string(reinterpret_cast<const char*>(record.bytes()), kSettingsFileSize);
}

class AuxWindow : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    ::unsetenv("DISPLAY");
    if (!load_generated_data_in_wubi_mode()) FAIL() << "no generated data";
    qvckbli = 0;
    qvcdH = kH;
    fzglcz = 0;
    big5bz = 0;
  }
  void TearDown() override {
    close_panels();
    big5bz = 0;
    TempHome::TearDown();
  }

  static void open(int page) {
    fzglbz = page;
    flag_fzgl = 1;
    layout_aux_window(kH, qvckbli);
  }
  static void press(const LMBOX& box) {
    DataBlockLock block(kCallerDispatchLast);
    ASSERT_TRUE(block);
    ButtonPress_fzgl((box.left + box.right) / 2, (box.top + box.bottom) / 2, block.get());
    // A click that does not close repaints, which sets the boxes again.
    layout_aux_window(kH, qvckbli);
  }
  static bool profile_applied(int n) {
    DataBlockLock block(kCallerDispatchLast);
    return block && setfzgl_21(block.get(), n);
  }
};

TEST_F(AuxWindow, TheDeletionPageDeletesTheChosenDaysAndForgetsTheChoice) {
  write(data_file("cwbzlcz1.zvd"), "today");
  write(data_file("cwbzlcz2.zvd"), "today2");
  write(data_file("cwbyj13.zvd"), "three days");
  write(data_file("cwbyj23.zvd"), "three days2");
  open(20);
  press(lmrc[3]);
  EXPECT_EQ(fzglcz, 3);
  EXPECT_EQ(fzglbz.load(), 20) << "a choice keeps the page open";
  press(lmrcok);
  EXPECT_EQ(read(data_file("cwbzlcz1.zvd")), "three days");
  EXPECT_EQ(read(data_file("cwbyj11.zvd")), "three days");
  EXPECT_EQ(read(data_file("cwbyj12.zvd")), "three days");
  EXPECT_EQ(read(data_file("cwbzlcz2.zvd")), "three days2");
  EXPECT_EQ(fzglcz, 0) << "the next opening shows the first choice";
  EXPECT_EQ(fzglbz.load(), 0);
  EXPECT_EQ(flag_fzgl, 0);
}

TEST_F(AuxWindow, CancelKeepsTheChoiceAndTheCloseBoxForgetsIt) {
  open(20);
  press(lmrc[2]);
  press(lmrcnok);
  EXPECT_EQ(fzglcz, 2) << "the next opening shows choice 2";
  EXPECT_EQ(flag_fzgl, 0);
  EXPECT_EQ(fzglbz.load(), 0);
  EXPECT_FALSE(exists(data_file("cwbyj11.zvd"))) << "nothing was deleted";

  open(20);
  press(lmrcstop);
  EXPECT_EQ(fzglcz, 0);
  EXPECT_EQ(flag_fzgl, 0);
  EXPECT_EQ(flag_szsj.load(), 0);
}

TEST_F(AuxWindow, ProfilePagesApplyOrSaveAtOkAndIgnoreOtherClicks) {
  open(25);
  const LMBOX text_area{kH, 10 * kH, 3 * kH, 4 * kH, 0};
  press(text_area);
  EXPECT_EQ(fzglbz.load(), 25) << "a click below the text changes nothing";
  EXPECT_EQ(flag_fzgl, 1);
  press(lmrcok);
  EXPECT_EQ(read(data_file("lmszsj05.zvd")), record_image(szsj1));
  open(26);
  press(lmrcok);
  EXPECT_TRUE(exists(data_file("lmszsj06.zvd")));

  szsj1.window_style = 2;
  open(23);  // the professional typist's profile: the one-row bar
  press(lmrcok);
  EXPECT_EQ(szsj1.window_style, 1);
  EXPECT_EQ(fzglbz.load(), 0);
}

TEST_F(AuxWindow, PageTextsNameTheUsersProfileNumber) {
  for (int page : {25, 26}) {
    const std::string number = page == 25 ? "1" : "2";
    const auto texts = aux_page_texts(page);
    ASSERT_EQ(texts.size(), 4u);
    int named = 0;
    for (const std::string& t : texts) {
      EXPECT_EQ(t.find("%d"), std::string::npos);
      if (t.find("自己的设置" + number) != std::string::npos) ++named;
    }
    EXPECT_EQ(named, 3);
  }
  EXPECT_EQ(aux_page_texts(23).size(), 6u);
  EXPECT_TRUE(aux_page_texts(20).empty());
  // The deletion page's rows widen with the window-size level.
  layout_aux_window(kH, 2);
  EXPECT_EQ(lmrc[3].top - lmrc[1].top, kH + 4);
}

TEST_F(AuxWindow, BuiltInProfilesReplaceTheRecordButItsRunTimeBytes) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("profile " + std::to_string(n));
    lmsetszsj0(0);
    szsj1.skin_valid = 1;
    szsj1.state_marker = kMarkerLoaded;
    const std::string file = read(install_path(profile_file_name(n)));
    ASSERT_EQ(file.size(), kSettingsFileSize);
    ASSERT_TRUE(profile_applied(n));
    std::string expected = file;
    expected[offsetof(SZSJ, skin_valid)] = 1;
    expected[offsetof(SZSJ, state_marker)] = static_cast<char>(kMarkerLoaded);
    EXPECT_EQ(record_image(szsj1), expected);
    EXPECT_EQ(read(data_file(kSettingsFile)), record_image(szsj1)) << "the record is saved";
  }
}

TEST_F(AuxWindow, UserProfilesSaveAndLoadShortOnesReplaceOnlyWhatTheyHold) {
  DataBlockLock block(kCallerDispatchLast);
  ASSERT_TRUE(block);
  EXPECT_FALSE(setfzgl_21(block.get(), 6)) << "no profile 6 yet";
  EXPECT_FALSE(setfzgl_25(block.get(), 4)) << "the built-in profiles are never written";

  szsj1.prompt_sound = 2;
  ASSERT_TRUE(setfzgl_25(block.get(), 6));
  szsj1.prompt_sound = 0;
  ASSERT_TRUE(setfzgl_21(block.get(), 6));
  EXPECT_EQ(szsj1.prompt_sound, 2);

  // A 120-byte file: bytes 120 to 199 keep their values.
  SZSJ other = szsj1;
  other.window_style = 1;       // byte 0
  other.softkey_position = 3;   // byte 92
  other.comp_window_x = 1234;   // bytes 150 to 153 (not in the file)
  szsj1.comp_window_x = 77;
  write(data_file("lmszsj05.zvd"), record_image(other).substr(0, 120));
  ASSERT_TRUE(setfzgl_21(block.get(), 5));
  EXPECT_EQ(szsj1.window_style, 1);
  EXPECT_EQ(szsj1.softkey_position, 3);
  EXPECT_EQ(std::uint32_t{szsj1.comp_window_x}, 77u);  // a packed field, compared as a value

  // Traditional output follows the profile in the text routines.
  other = szsj1;
  other.traditional_output = 1;
  other.skin_valid = 0;  // a run-time byte saved by chance
  write(data_file("lmszsj05.zvd"), record_image(other));
  szsj1.skin_valid = 1;
  ASSERT_TRUE(setfzgl_21(block.get(), 5));
  EXPECT_EQ(big5bz, 1);
  EXPECT_EQ(szsj1.skin_valid, 1) << "the skin flag belongs to the running process";

  // A damaged profile changes nothing.
  const SZSJ before = szsj1;
  other.window_style = 9;
  write(data_file("lmszsj05.zvd"), record_image(other));
  EXPECT_FALSE(setfzgl_21(block.get(), 5));
  EXPECT_EQ(std::memcmp(szsj1.bytes(), before.bytes(), sizeof(SZSJ)), 0);
}

}  // namespace
