// Which of the five installed builds of the input-method process to run:
// from a forced choice in "qvrunbz.txt", else from the operating system and
// the kernel's major version; and the record of the build that really runs.
#pragma once

#include <string>
#include <optional>
#include <string_view>

#include "common/build_number.h"

namespace addon {

// The record and its encoding are shared with the data manager.
using ::kernel_major;
using ::kRunFileName;
inline constexpr char kDefaultRunRecord[] = "QVRK=0&FCITX=5&QVVER=2312";
// Removed with an invalid user-dir record: it belongs to the same format.
inline constexpr char kIconDecisionFile[] = "kylinsp1.txt";
// The value getqvrunbz0 gives for a record of another format.
inline constexpr int kInvalidRunRecord = 999;

// Operating-system codes of getOSlx.
inline constexpr int kOsOther = 0;
inline constexpr int kOsUos = 1;
inline constexpr int kOsKylin = 2;
inline constexpr int kOsKylinNew = 3;
inline constexpr int kOsDeepin = 5;

// "QVRK=0&FCITX=<generation>&QVVER=2312" for the generation served.
std::string default_run_record();

// Pure parser of the output of "lsb_release -a" ("uname -r" is read by
// kernel_major). The fcitx4 add-on also hands over the output of "cat
// /etc/.kyinfo": for it a Kylin "sp1" is the newer generation only when that
// file is longer than 20 bytes and names release "2503".
int os_code(std::string_view lsb_output, std::optional<std::string_view> fcitx4_kyinfo = std::nullopt);

// Runs the commands (through the command runner), sets nhbb0 and returns
// the operating-system code.
int getOSlx();

// The "QVRK=" value of one copy of "qvrunbz.txt"; 0 when it is missing,
// kInvalidRunRecord when its "QVVER=" is not 2312. Sets fcitxbz to the
// generation served.
int getqvrunbz0(const std::string& path);

// Mode 1: the user-dir choice 1..4, or 0. Mode 0: a build 0..4 from the
// data-dir copy. Both first create or repair the user-dir copy.
int getqvrunbz(int mode);

// After a good state reply: when the process reported a build 1..5 other
// than runbz, records it in the data-dir copy and makes it the choice.
void setqvrunbz();

// The whole choice (operating system, forced choice, kernel rules): sets
// oslx, nhbb0 and runbz and returns runbz.
int choose_build();

}  // namespace addon
