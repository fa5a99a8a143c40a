// Whether fcitx4 on Kylin shows the system's own icon for the input method:
// decided once per user and kept in "kylinsp1.txt" in the user dir, so a
// user who changed the file keeps the choice.
#pragma once

#include <string_view>

namespace fcitx4_addon {

inline constexpr char kIconDecisionFile[] = "kylinsp1.txt";
inline constexpr char kKylinIconPath[] = "/usr/share/fcitx/imicon/rurur";
inline constexpr char kOwnIconName[] = "rurur";

// Pure: true when the "time=" line of "/etc/.kyinfo" (the output of
// "cat /etc/.kyinfo | grep 'time='") is longer than 5 bytes and the year
// after "time=" is above 2021.
bool kylin_release_after_2021(std::string_view time_line);

// Pure: the decision a "kylinsp1.txt" holds: its first number (from the
// first decimal digit on) when that is 0 or 1, else 0.
int decision_in(std::string_view text);

// 1 when "/etc/.kyinfo" dates the system after 2021 (through the command
// runner), else 0.
int getszsj54();

// The decision of "kylinsp1.txt"; without the file, writes it from `k` and
// returns k == 1.
int getklyinsp1(int k);

// The whole decision for the operating-system code `os`: 0 off Kylin;
// on Kylin from the file, which the first start fills from the system's
// generation and date.
int icon_decision(int os);

// The icon name the input method registers with for a decision.
const char* icon_for(int decision);

}  // namespace fcitx4_addon
