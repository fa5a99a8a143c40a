// The lines and button colours of the installation-check window, worked out
// from what the checks found: a pure function, so the window only shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "datamgr/install_check/check_system.h"

namespace datamgr::check {

inline constexpr int kRows = 12;
// Rows 0 .. 6 have a title.
inline constexpr int kTitledRows = 7;
inline constexpr const char* kRowTitles[kTitledRows] = {
    "版本信息：", "系统信息：", "重启状态：", "安装状态：", "表情符号：", "星舟五笔：", "霁峰拼音：",
};

// The four repair buttons.
enum Action : int { kRestart = 0, kConfigure = 1, kEmojiSupport = 2, kDataManager = 3 };
inline constexpr int kActions = 4;
inline constexpr const char* kActionCaptions[kActions] = {"重启输入法", "配置增加", "辅助支持", "数据管理"};

// Caption colours (0xRRGGBB): something to do, nothing to do, neutral.
enum CaptionColour : std::uint32_t { kCaptionRed = 0xAA1111, kCaptionGrey = 0x666666, kCaptionDark = 0x111111 };

// The version text keeps at most this many bytes (its field holds 30).
inline constexpr std::size_t kVersionField = 30;

// What the checks found, and what was done in this window.
struct CheckFacts {
  std::string version;
  SystemDescription system;
  bool restart_done = false;      // `stbz0`
  int settings_state = 0;         // lmsrfstzt()
  bool profile_found = false;     // xrfyhstart()
  int emoji_state = kEmojiMissing;  // `bqzt`
  bool converted = false;         // `bafhfz`
  bool pictures_present = false;  // `pngtbbz`
};

// One value line: its text, and whether it reports a problem (shown red).
struct RowText {
  std::string text;
  bool problem = false;
};

struct CheckView {
  std::array<RowText, kRows> rows;
  std::array<std::uint32_t, kActions> captions{};  // CaptionColour
};

// Works out the facts again (`show01`'s checks): the system description,
// the settings file, fcitx's profile, the emoji font and its pictures. What
// was done in the window is kept.
void refresh_facts(CheckFacts& facts);

// The version text cut to its field, on a character boundary.
std::string version_text(const char* version);

CheckView check_view(const CheckFacts& facts);

}  // namespace datamgr::check
