// What the installation check finds out about the system: a description of
// the distribution, session, fcitx generation and kernel with the build
// number it calls for; whether fcitx's profile lists the input method; the
// state of the colour-emoji font; whether the settings were ever saved.
// Commands go through the command runner (common/command_runner.h), so the
// tests feed recorded outputs.
#pragma once

#include <string>
#include <string_view>

namespace datamgr::check {

// Output kept of each detection command.
inline constexpr std::size_t kCommandOutputMax = 580;
// The number a system that none of the rules names gets; it names no build.
inline constexpr int kUnknownSystem = 9;

struct SystemDescription {
  std::string text;             // e.g. "kylin--v10--sp1--wayland=0--run=0--fcitx--内核：5.4.18-85-\n"
  int number = 0;               // the build the system calls for (`runbz`)
  int f5bz = 0;                 // 5 under fcitx5, else 0
  std::string fcitxf5 = "fcitx";  // the prefix of fcitx's own commands
};

// Keeps only '0' .. '9', '.' and the bytes up to '-' (blanks, line ends,
// '+', ',', '-'); the text shrinks in place.
void strcl(std::string& text);

// The system description (`getOSlx`) from "echo $XDG_SESSION_TYPE",
// "fcitx5 --version", "lsb_release -a", "cat /etc/.kyinfo" and "uname -r".
SystemDescription getOSlx();

// The colour-emoji font: 2 installed and offered by fontconfig, 1 the file
// is installed but fontconfig does not offer it, 0 not installed.
enum EmojiFontState : int { kEmojiMissing = 0, kEmojiNotEnabled = 1, kEmojiEnabled = 2 };
int getbzfhztzt();

// Whether a profile's text lists the input method "rurur": for fcitx4 any
// mention; for fcitx5 a section body whose "Name=" value is exactly "rurur".
bool profile_lists_input_method(std::string_view profile, bool fcitx5);
// A profile of this size or less lists nothing.
inline constexpr long kMinProfileSize = 11;
// Longest part of a profile that is read.
inline constexpr std::size_t kProfileReadMax = 0x100000 - 400;
// 1 when "$HOME/.config/<fcitx>/profile" lists the input method, else 0.
int xrfyhstart(const SystemDescription& system);

// 100 when the settings file "lmszsj43.zvd" is in the data dir, else 0.
int lmsrfstzt();

}  // namespace datamgr::check
