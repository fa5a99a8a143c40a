// The fcitx4 settings the add-on changes, through fcitx4's own configuration
// library (unpacked into the build tree) and its real description of the
// global configuration.
#include "addons/fcitx4/fcitx_settings.h"

#include <gtest/gtest.h>

#include <fcitx-config/fcitx-config.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/temp_home.h"

namespace {

const std::string kFcitx4Root = FCITX4_ROOT;

class FcitxSettingsTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    ASSERT_TRUE(exists(kFcitx4Root + "/share/fcitx/configdesc/config.desc"))
        << "fcitx4 is not unpacked in " << kFcitx4Root << " (scripts/deps.sh)";
    // fcitx4 finds its descriptions under FCITXDIR and keeps the user's files
    // in XDG_CONFIG_HOME/fcitx.
    ::setenv("FCITXDIR", kFcitx4Root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home() + "/.config").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    TempHome::TearDown();
  }
  std::string config_file() const { return home() + "/.config/fcitx/config"; }
};

// The switch key goes to the value the description calls "Disabled" (beyond
// the header's enumeration), whatever the user had; saved, and read back the same.
// The switch key as the int fcitx4 stores: the value may lie past the
// header's enumeration, which no enum value may hold.
int switch_key(const FcitxGlobalConfig& config) {
  int stored = 0;
  static_assert(sizeof stored == sizeof config.iSwitchKey);
  std::memcpy(&stored, &config.iSwitchKey, sizeof stored);
  return stored;
}

TEST_F(FcitxSettingsTest, SwitchKeyIsTurnedOffThroughTheOfferedValue) {
  for (const char* before : {"", "SwitchKey=R_CTRL\n", "SwitchKey=Disabled\n"}) {
    SCOPED_TRACE(before);
    write(config_file(), std::string("[Hotkey]\n") + before);
    FcitxGlobalConfig config{};
    ASSERT_TRUE(FcitxGlobalConfigLoad(&config));
    const std::optional<int> off = fcitx4_addon::offered_value(config.gconfig, "Hotkey", "SwitchKey", "Disabled");
    ASSERT_TRUE(off.has_value());
    EXPECT_GT(*off, SWITCHKEY_None);

    fcitx4_addon::quiet_trigger_keys(config);
    EXPECT_EQ(switch_key(config), *off);
    EXPECT_EQ(config.defaultIMState, IS_INACTIVE);
    EXPECT_NE(read(config_file()).find("\nSwitchKey=Disabled\n"), std::string::npos);
    FcitxConfigFree(&config.gconfig);

    FcitxGlobalConfig reloaded{};
    ASSERT_TRUE(FcitxGlobalConfigLoad(&reloaded));
    EXPECT_EQ(switch_key(reloaded), *off);
    FcitxConfigFree(&reloaded.gconfig);
  }
}

// An fcitx4 whose description offers no "Disabled" keeps its switch key:
// no value outside what it offers is ever written.
TEST_F(FcitxSettingsTest, AnFcitxWithoutDisabledKeepsItsSwitchKey) {
  const std::string description =
      "[Hotkey/SwitchKey]\nType=Enum\nEnumCount=3\nEnum0=R_CTRL\nEnum1=R_SHIFT\nEnum2=L_SHIFT\n"
      "DefaultValue=L_SHIFT\nDescription=Extra key for trigger input method\n\n"
      "[Hotkey/TriggerKey]\nType=Hotkey\nDefaultValue=CTRL_SPACE\nDescription=Trigger\n";
  std::FILE* desc_stream = ::fmemopen(const_cast<char*>(description.data()), description.size(), "r");
  ASSERT_NE(desc_stream, nullptr);
  FcitxConfigFileDesc* desc = FcitxConfigParseConfigFileDescFp(desc_stream);
  std::fclose(desc_stream);
  ASSERT_NE(desc, nullptr);
  const std::string values = "[Hotkey]\nSwitchKey=R_SHIFT\n";
  std::FILE* value_stream = ::fmemopen(const_cast<char*>(values.data()), values.size(), "r");
  ASSERT_NE(value_stream, nullptr);
  FcitxGlobalConfig config{};
  config.gconfig.configFile = FcitxConfigParseConfigFileFp(value_stream, desc);
  std::fclose(value_stream);
  ASSERT_NE(config.gconfig.configFile, nullptr);
  FcitxConfigBindValue(config.gconfig.configFile, "Hotkey", "SwitchKey", &config.iSwitchKey, nullptr, nullptr);
  FcitxConfigBindSync(&config.gconfig);
  ASSERT_EQ(config.iSwitchKey, SWITCHKEY_R_SHIFT);

  EXPECT_FALSE(fcitx4_addon::offered_value(config.gconfig, "Hotkey", "SwitchKey", "Disabled"));
  EXPECT_FALSE(fcitx4_addon::offered_value(config.gconfig, "Hotkey", "TriggerKey", "Disabled"));  // no enum
  EXPECT_FALSE(fcitx4_addon::offered_value(config.gconfig, "Hotkey", "NoSuchKey", "Disabled"));
  EXPECT_EQ(fcitx4_addon::offered_value(config.gconfig, "Hotkey", "SwitchKey", "L_SHIFT"), 2);

  fcitx4_addon::quiet_trigger_keys(config);
  EXPECT_EQ(config.iSwitchKey, SWITCHKEY_R_SHIFT);
  EXPECT_NE(read(config_file()).find("SwitchKey=R_SHIFT"), std::string::npos) << "saved as it was";

  FcitxConfigFreeConfigFile(config.gconfig.configFile);
  FcitxConfigFreeConfigFileDesc(desc);
}

// New windows start inactive (with the keyboard layout), and that is what
// the saved configuration says, so it holds after fcitx4 starts again.
TEST_F(FcitxSettingsTest, TheInactiveStartIsSaved) {
  write(config_file(), "[Program]\nDefaultInputMethodState=Active\n");
  FcitxGlobalConfig config{};
  ASSERT_TRUE(FcitxGlobalConfigLoad(&config));
  ASSERT_EQ(config.defaultIMState, IS_ACTIVE);

  fcitx4_addon::quiet_trigger_keys(config);
  EXPECT_EQ(config.defaultIMState, IS_INACTIVE);
  // fcitx4 writes a setting at its default value as a comment.
  EXPECT_EQ(read(config_file()).find("\nDefaultInputMethodState=Active"), std::string::npos);
  FcitxConfigFree(&config.gconfig);

  FcitxGlobalConfig reloaded{};
  ASSERT_TRUE(FcitxGlobalConfigLoad(&reloaded));
  EXPECT_EQ(reloaded.defaultIMState, IS_INACTIVE);
  FcitxConfigFree(&reloaded.gconfig);
}

TEST(FcitxSettings, WithoutAConfigurationNothingIsOffered) {
  const FcitxGenericConfig none{};
  EXPECT_FALSE(fcitx4_addon::offered_value(none, "Hotkey", "SwitchKey", "Disabled"));
}

}  // namespace
