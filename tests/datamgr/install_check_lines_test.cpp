// The installation check's lines from recorded command outputs (through the
// command runner), fcitx profiles and files of a fresh HOME: the system
// description and the build it calls for, the profile test, the emoji font
// state, and how the rows and the buttons' captions read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "common/command_runner.h"
#include "common/dirs.h"
#include "datamgr/install_check/check_system.h"
#include "datamgr/install_check/check_view.h"
#include "support/temp_home.h"

namespace datamgr::check {
namespace {

using Outputs = std::map<std::string, std::string>;

// These six strings are the keys of the recorded outputs. They have to match, byte for byte, the
// text the installation check passes to the command runner: with one space more the lookup misses,
// and the command counts as one that cannot be run.
constexpr char kSession[] = "echo $XDG_SESSION_TYPE";
constexpr char kFcitx5[] = "fcitx5 --version";
constexpr char kLsb[] = "lsb_release -a";
constexpr char kKyinfo[] = "cat /etc/.kyinfo";
constexpr char kUname[] = "uname -r";
constexpr char kFcList[] = "fc-list | grep 'Noto Color Emoji'";

const std::string kKylinV10Sp1 = "Distributor ID:\tKylin\nDescription:\tKylin V10 SP1\nRelease:\tv10\nCodename:\tkylin\n";
// Neither Kylin, UOS nor deepin, so the description built from it starts with an empty name:
// "--wayland=0...". The build then depends on the kernel: 9 with 5.10 and 2 with 6.1.
const std::string kDebian = "Distributor ID:\tDebian\nDescription:\tDebian GNU/Linux 12 (bookworm)\nRelease:\t12\n";
// The name stands here twice, as DefaultIM of the group and as Name of an item. The item is what
// counts; a case below has DefaultIM alone and expects no match.
const std::string kFcitx5Profile =
    "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=rurur\n\n"
    "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
    "[Groups/0/Items/2]\nName=rurur\nLayout=\n\n[GroupOrder]\n0=Default\n";

// Looks at the machine's own font folder, not at the temporary HOME, so the answer differs between
// machines. The rows test uses it to leave out cases that need the font on disk.
bool font_installed() {
  struct stat st {};
  return ::stat("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", &st) == 0;
}

class InstallCheckLines : public TempHome {
 protected:
  // The empty table makes every command fail from the start, so a test that records nothing does
  // not depend on the system it runs on.
  void SetUp() override {
    TempHome::SetUp();
    record({});
  }
  void TearDown() override {
    // The runner is shared by the whole process. Left in place, this fixture's recorded answers
    // would also be given to tests that run later.
    set_command_runner(nullptr);
    TempHome::TearDown();
  }
  // Commands answer with these outputs; any other command cannot be run.
  void record(Outputs outputs) {
    // The lambda keeps its own copy of the table, because it is called long after record() has
    // returned and its parameter is gone.
    set_command_runner([outputs](std::string_view command) -> std::optional<std::string> {
      const auto found = outputs.find(std::string(command));
      // No value means that the command could not be run, which is different from a command that
      // ran and printed nothing.
      if (found == outputs.end()) return std::nullopt;
      return found->second;
    });
  }
  // The folder name is the generation, "fcitx" or "fcitx5". A profile written under the wrong one
  // is not the file the check reads for that system.
  void profile(const std::string& fcitx, const std::string& text) {
    write(home() + "/.config/" + fcitx + "/profile", text);
  }
};

// Each case traces command outputs to one line of text. The number after "run=" is also returned
// as a field, and so is the fcitx name. The kernel part comes from uname with its letters removed:
// "6.6.0-aarch64\n" becomes "6.6.0-64\n", and its newline ends the line. Without a usable uname
// output, such as the short "6.1\n", both the kernel part and the newline are left out.
TEST_F(InstallCheckLines, SystemDescriptionAndItsBuild) {
  // The cases come in near pairs that differ in one input. Milestone V10-SP1-2503 adds "-2503" to
  // the text while 2403 does not, and release 1070 gives build 0 for "UnionTech OS" but 9 for
  // "Uos".
  const struct {
    const char* name;
    Outputs outputs;
    const char* text;
    int number;
    const char* fcitx;
  } cases[] = {
      {"Kylin V10 SP1 under fcitx on X11",
       {{kSession, "x11\n"}, {kLsb, kKylinV10Sp1}, {kKyinfo, "[dist]\nname=Kylin\nmilestone=V10-SP1-2403\n"},
        {kUname, "5.4.18-85-generic\n"}},
       "kylin--v10--sp1--wayland=0--run=0--fcitx--内核：5.4.18-85-\n", 0, "fcitx"},
      {"Kylin V10 SP1 2503",
       {{kLsb, kKylinV10Sp1}, {kKyinfo, "[dist]\nname=Kylin\nmilestone=V10-SP1-2503\n"}, {kUname, "5.4.18-85-generic\n"}},
       "kylin--v10--sp1-2503--wayland=0--run=0--fcitx--内核：5.4.18-85-\n", 0, "fcitx"},
      {"a short .kyinfo does not count",
       {{kLsb, kKylinV10Sp1}, {kKyinfo, "2503 V10"}}, "kylin--v10--sp1--wayland=0--run=0--fcitx", 0, "fcitx"},
      {"Kylin V11 under fcitx5 on Wayland",
       {{kSession, "wayland\n"}, {kFcitx5, "5.0.21\n"}, {kLsb, "Distributor ID:\tKylin\nRelease:\tV11\n"},
        {kUname, "6.6.0-aarch64\n"}},
       "kylin--v11--wayland=1--run=2--fcitx5--内核：6.6.0-64\n", 2, "fcitx5"},
      {"another Kylin", {{kLsb, "Distributor ID:\tKylin\nRelease:\t4.0.2\n"}}, "kylin--wayland=0--run=1--fcitx", 1, "fcitx"},
      {"UnionTech OS 20", {{kLsb, "Distributor ID:\tUnionTech OS\nRelease:\tv20\n"}}, "UOS--v20--wayland=0--run=0--fcitx", 0,
       "fcitx"},
      {"UnionTech OS 25", {{kLsb, "Distributor ID:\tUnionTech OS\nRelease:\tV25\n"}}, "UOS--v25--wayland=0--run=2--fcitx", 2,
       "fcitx"},
      {"UnionTech OS without a version", {{kLsb, "Distributor ID:\tUnionTech OS\nRelease:\t1070\n"}},
       "UOS--wayland=0--run=0--fcitx", 0, "fcitx"},
      {"Uos without a version", {{kLsb, "Distributor ID:\tUos\nRelease:\t1070\n"}}, "UOS--wayland=0--run=9--fcitx", 9,
       "fcitx"},
      {"Uos 20", {{kLsb, "Distributor ID:\tUos\nRelease:\tv20\n"}}, "UOS--v20--wayland=0--run=0--fcitx", 0, "fcitx"},
      {"deepin", {{kLsb, "Distributor ID:\tDeepin\nRelease:\t23\n"}}, "deepin--wayland=0--run=0--fcitx", 0, "fcitx"},
      {"Debian, kernel 5", {{kLsb, kDebian}, {kUname, "5.10.0-28-arm64\n"}}, "--wayland=0--run=9--fcitx--内核：5.10.0-28-64\n",
       9, "fcitx"},
      {"Debian, kernel 6 gives build 2", {{kLsb, kDebian}, {kUname, "6.1.0-18-arm64\n"}, {kFcitx5, "5.0.21"}},
       "--wayland=0--run=2--fcitx5--内核：6.1.0-18-64\n", 2, "fcitx5"},
      {"no command runs", {}, "--wayland=0--run=0--fcitx", 0, "fcitx"},
      {"fcitx 4 answers fcitx5 --version", {{kFcitx5, "4.2.9.8\n"}}, "--wayland=0--run=0--fcitx", 0, "fcitx"},
      {"a short uname output", {{kUname, "6.1\n"}}, "--wayland=0--run=0--fcitx", 0, "fcitx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the table of the case before, so a command missing from this case fails even if an
    // earlier case answered it.
    record(c.outputs);
    const SystemDescription system = getOSlx();
    EXPECT_EQ(system.text, c.text);
    EXPECT_EQ(system.number, c.number);
    EXPECT_EQ(system.fcitxf5, c.fcitx);
    // The generation is reported twice, as a name and as a number that is 5 for fcitx5 and 0 for
    // fcitx. The std::string is needed because comparing two char pointers would compare
    // addresses.
    EXPECT_EQ(system.f5bz, std::string(c.fcitx) == "fcitx5" ? 5 : 0);
  }
}

// Shows which bytes remain: digits, the dot, and bytes up to '-' (0x2D), which takes in newline,
// space, brackets, '+' and comma. In "6.1.0+rpt-rpi-v8 (x), 2" the letters go and the rest stays,
// giving "6.1.0+--8 (), 2". The UTF-8 bytes of Chinese characters lie above that range and are
// dropped as well.
TEST(InstallCheckStrcl, KeepsDigitsDotsAndBytesUpToTheDash) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"5.4.18-85-generic\n", "5.4.18-85-\n"},
      {"6.1.0+rpt-rpi-v8 (x), 2", "6.1.0+--8 (), 2"},
      {"内核6.6", "6.6"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // strcl shortens the string in place, so it works on a copy of the table's literal.
    std::string text = c.in;
    strcl(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST_F(InstallCheckLines, ProfileListsTheInputMethod) {
  // Ends right after the name, with no Layout line behind it, so the match must not depend on what
  // follows the item.
  const std::string section_only = "[Groups/0/Items/2]\nName=rurur\n";
  // An empty profile text stands for a missing file. The 10-byte profile does contain the name and
  // still has to count as not found.
  const struct {
    const char* name;
    const char* fcitx;  // the generation the system description reports
    std::string profile;
    bool found;
  } cases[] = {
      {"fcitx5, an item named rurur", "fcitx5", kFcitx5Profile, true},
      {"fcitx5, the item alone", "fcitx5", section_only, true},
      {"fcitx5, Name=rurur2", "fcitx5", "[Groups/0/Items/2]\nName=rurur2\nLayout=\n", false},
      {"fcitx5, only the default input method", "fcitx5", "[Groups/0]\nName=Default\nDefaultIM=rurur\n", false},
      {"fcitx5, the key inside another word", "fcitx5", "[Groups/0/Items/2]\nXName=rurur\nLayout=\n", false},
      {"fcitx5, value ended by CR LF", "fcitx5", "[Groups/0/Items/1]\r\nName=rurur\r\nLayout=\r\n", true},
      {"fcitx, rurur:False", "fcitx", "[Profile]\nEnabledIMList=fcitx-keyboard-us:True,rurur:False\n", true},
      {"fcitx, not listed", "fcitx", "[Profile]\nEnabledIMList=fcitx-keyboard-us:True,pinyin:True\n", false},
      {"a profile of 10 bytes", "fcitx", "rurur=rur\n", false},
      {"no profile", "fcitx5", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the last case, "no profile", would find the fcitx5 profile left by the CR LF
    // case and report 1.
    std::filesystem::remove_all(home() + "/.config");
    if (!c.profile.empty()) profile(c.fcitx, c.profile);
    // The answer to "fcitx5 --version" alone decides the generation here; with the empty table the
    // description falls back to "fcitx".
    record(std::string(c.fcitx) == "fcitx5" ? Outputs{{kFcitx5, "5.0.21\n"}} : Outputs{});
    const SystemDescription system = getOSlx();
    // Stops the test on a mismatch, since the profile was written to the folder of c.fcitx and the
    // next result would say nothing about its text.
    ASSERT_EQ(system.fcitxf5, c.fcitx);
    EXPECT_EQ(xrfyhstart(system), c.found ? 1 : 0);
  }

  // Without HOME the profile is not found.
  profile("fcitx5", kFcitx5Profile);
  record({{kFcitx5, "5.0.21\n"}});
  const SystemDescription system = getOSlx();
  // Checks that the profile is found while HOME is set, so that the 0 below can come only from the
  // missing variable. The same description is used for both calls.
  EXPECT_EQ(xrfyhstart(system), 1);
  ::unsetenv("HOME");
  EXPECT_EQ(xrfyhstart(system), 0);
}

// Takes the whole way from commands and files through refresh_facts to check_view. Missing in the
// profile turns row 3 into a problem and the configure caption red. The emoji caption is red when
// the font is not enabled, unless pictures are already there.
TEST_F(InstallCheckLines, RowsAndCaptionsFromWhatWasFound) {
  struct Case {
    const char* name;
    Outputs outputs;
    std::string profile;  // fcitx5's
    bool settings;
    bool sign_picture;
    const char* row1;
    bool row3_problem;
    int emoji_state;
    std::uint32_t configure, emoji;
  };
  const Outputs fcitx5_debian = {{kFcitx5, "5.0.21\n"}, {kLsb, kDebian}, {kUname, "6.1.0-18-arm64\n"}};
  // Differs from the plain Debian outputs by the fc-list answer alone. That line is enough for
  // kEmojiEnabled, so its case also runs on a machine without the font file.
  Outputs enabled = fcitx5_debian;
  enabled[kFcList] = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf: Noto Color Emoji:style=Regular\n";
  const Case cases[] = {
      {"listed, font enabled", enabled, kFcitx5Profile, true, false, "--wayland=0--run=2--fcitx5--内核：6.1.0-18-64\n",
       false, kEmojiEnabled, kCaptionGrey, kCaptionGrey},
      {"not listed, font not enabled", fcitx5_debian, "", false, false, "--wayland=0--run=2--fcitx5--内核：6.1.0-18-64\n",
       true, kEmojiNotEnabled, kCaptionRed, kCaptionRed},
      {"pictures already made", fcitx5_debian, kFcitx5Profile, false, true,
       "--wayland=0--run=2--fcitx5--内核：6.1.0-18-64\n", false, kEmojiNotEnabled, kCaptionGrey, kCaptionGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the font file the state would be kEmojiMissing instead of the expected
    // kEmojiNotEnabled, so these cases are passed over on such a machine.
    if (c.emoji_state == kEmojiNotEnabled && !font_installed()) continue;
    // The cases share one HOME. The first writes a profile and a settings file, and either of them
    // left behind would spoil the second, which expects the input method not listed and a settings
    // state of 0.
    std::filesystem::remove_all(home() + "/.config");
    std::filesystem::remove_all(data_file("tp"));
    std::filesystem::remove(data_file("lmszsj43.zvd"));
    if (!c.profile.empty()) profile("fcitx5", c.profile);
    if (c.settings) write(data_file("lmszsj43.zvd"), std::string(200, '\0'));
    // 1654 bytes is the size of a finished picture: 54 bytes of header and 20 x 20 pixels of 4
    // bytes.
    if (c.sign_picture) write(data_file("tp/u1f981.zvd"), std::string(1654, '\0'));
    record(c.outputs);
    CheckFacts facts;
    // The version is set before the refresh and has to survive it, because row 0 is checked for it
    // afterwards.
    facts.version = version_text("2.402.7");
    refresh_facts(facts);
    EXPECT_EQ(facts.settings_state, c.settings ? 100 : 0);
    const CheckView view = check_view(facts);
    EXPECT_EQ(view.rows[0].text, "智能霁峰输入法-2.402.7-版本:2.402 for linux fcitx arm");
    EXPECT_EQ(view.rows[1].text, c.row1);
    EXPECT_FALSE(view.rows[1].problem);
    EXPECT_EQ(view.rows[3].problem, c.row3_problem);
    EXPECT_EQ(view.rows[3].text, c.row3_problem ? "列表中未检测到本输入法。点击配置增加，增加本输入法。"
                                                 : "已经检测到智能霁峰输入法包含在系统输入法列表中。");
    EXPECT_EQ(facts.emoji_state, c.emoji_state);
    EXPECT_EQ(view.captions[kConfigure], c.configure);
    EXPECT_EQ(view.captions[kEmojiSupport], c.emoji);
    EXPECT_EQ(view.captions[kDataManager], kCaptionGrey);
  }
}

// Fills CheckFacts by hand, so neither commands nor files matter and states that are hard to reach
// can be tried. The restart caption is red until the restart is done, then grey with settings
// state 100 and dark with 0.
TEST(InstallCheckView, RestartAndEmojiRowsFollowWhatWasDone) {
  struct Case {
    const char* name;
    bool restart_done;
    int settings_state;
    int emoji_state;
    bool converted;
    bool pictures;
    bool row2_problem;
    std::uint32_t restart;
    bool row4_problem;
    const char* row4;
    std::uint32_t emoji;
  };
  constexpr char kEnabled[] = "检测表情符号字体已安装，系统启用正常。";
  constexpr char kNotEnabled[] = "表情字体已安装，但系统未启用该字体。可辅助支持。";
  constexpr char kMissing[] = "表情字体未安装，请安装fonts-noto-color-emoji字体。";
  // Converting does not clear the emoji row: the font is still not enabled, so the row stays a
  // problem while the caption turns grey. A missing font also gives a grey caption, though its row
  // is a problem.
  const Case cases[] = {
      {"before the restart", false, 100, kEmojiEnabled, false, false, true, kCaptionRed, false, kEnabled, kCaptionGrey},
      {"restarted, settings saved", true, 100, kEmojiEnabled, false, false, false, kCaptionGrey, false, kEnabled,
       kCaptionGrey},
      {"restarted, no settings yet", true, 0, kEmojiEnabled, false, false, false, kCaptionDark, false, kEnabled,
       kCaptionGrey},
      {"font not enabled", false, 0, kEmojiNotEnabled, false, false, true, kCaptionRed, true, kNotEnabled, kCaptionRed},
      {"converted in this window", false, 0, kEmojiNotEnabled, true, false, true, kCaptionRed, true, kNotEnabled,
       kCaptionGrey},
      {"pictures present", false, 0, kEmojiNotEnabled, false, true, true, kCaptionRed, true, kNotEnabled, kCaptionGrey},
      {"font missing", false, 0, kEmojiMissing, false, false, true, kCaptionRed, true, kMissing, kCaptionGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckFacts facts;
    facts.restart_done = c.restart_done;
    facts.settings_state = c.settings_state;
    facts.emoji_state = c.emoji_state;
    facts.converted = c.converted;
    facts.pictures_present = c.pictures;
    const CheckView view = check_view(facts);
    EXPECT_EQ(view.rows[2].problem, c.row2_problem);
    // The text is the same before and after the restart; the change shows in the problem flag and
    // the caption colour.
    EXPECT_EQ(view.rows[2].text, "如果安装本输入法后还没有重启输入法，请重启输入法。");
    EXPECT_EQ(view.captions[kRestart], c.restart);
    EXPECT_EQ(view.rows[4].problem, c.row4_problem);
    EXPECT_EQ(view.rows[4].text, c.row4);
    EXPECT_EQ(view.captions[kEmojiSupport], c.emoji);
    // The rows from 5 on are plain information, so no combination of facts may mark them as
    // problems.
    for (int i = 5; i < kRows; ++i) EXPECT_FALSE(view.rows[i].problem) << i;
    EXPECT_EQ(view.rows[11].text, "　 独创的语句库和文章库技术，可将你的输入内容和历史文章作为语句库供词句输入。");
  }
}

TEST(InstallCheckView, VersionFieldIsCutOnACharacterBoundary) {
  EXPECT_EQ(version_text("2.402.7"), "2.402.7");
  // The field holds 29 bytes of text. Forty digits are cut to 29, while the characters of three
  // bytes below are cut to 27, because a tenth would need byte 30 and must not be split.
  EXPECT_EQ(version_text(std::string(40, '7').c_str()), std::string(29, '7'));
  // Ten three-byte characters are 30 bytes: nine fit.
  EXPECT_EQ(version_text("版本版本版本版本版本"), "版本版本版本版本版");
  EXPECT_EQ(version_text(nullptr), "");
}

}  // namespace
}  // namespace datamgr::check
