/*
 * Picks the icon name fcitx4 registers by turning the operating-system code into a decision of 0
 * or 1. On Kylin, the newer generation or a late release date proposes 1. An existing user file
 * overrides that proposal; only when the file is missing is the proposal written there. The
 * release command runs on each Kylin start, even when the file then settles the matter.
 */
#include "addons/fcitx4/icon_decision.h"

#include <optional>
#include <string>

#include "addons/shared/build_choice.h"
#include "common/command_runner.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"

namespace fcitx4_addon {

namespace {

// Output kept of the release command, and bytes of the decision file read.
constexpr std::size_t kCommandOutputMax = 580;
constexpr std::size_t kDecisionRead = 100;
constexpr int kLastOldYear = 2021;
// Writes bounded: a run of digits never overflows.
constexpr int kNumberCap = 100000;

constexpr char kIconShown[] = "icon=1--icon no show";
constexpr char kIconNotShown[] = "icon=0--icon no show";

int leading_number(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    if (value < kNumberCap) value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

bool kylin_release_after_2021(std::string_view time_line) {
  if (time_line.size() <= 5) return false;
  // Digits after the five bytes of "time=" are read up to the first other character:
  // "time=2022-03" gives 2022 and true, "time=2021-12" gives false.
  return leading_number(time_line.substr(5)) > kLastOldYear;
}

int decision_in(std::string_view text) {
  const std::size_t digit = text.find_first_of("0123456789");
  if (digit == std::string_view::npos) return 0;
  const int value = leading_number(text.substr(digit));
  return value == 1 ? 1 : 0;
}

int getszsj54() {
  const std::optional<std::string> output = run_command("cat /etc/.kyinfo | grep 'time='");
  if (!output) return 0;
  return kylin_release_after_2021(std::string_view(*output).substr(0, kCommandOutputMax)) ? 1 : 0;
}

int getklyinsp1(int k) {
  const std::string path = user_path(kIconDecisionFile);
  if (file_exist(path)) {
    char bytes[kDecisionRead];
    LmFile file = lmopen0(path, 1);
    // A file that exists but cannot be opened counts as empty text, hence decision 0 whatever `k`
    // says.
    const std::size_t n = file.ok() ? lmread(file, bytes, sizeof bytes) : 0;
    return decision_in(std::string_view(bytes, n));
  }
  const std::string_view record = k == 1 ? kIconShown : kIconNotShown;
  // A failed write is only logged: the decision still holds for this start, and the next one tries
  // again.
  if (!lmwsjwj0(kIconDecisionFile, record.data(), record.size(), 1)) {
    log_error("cannot write kylinsp1.txt");
  }
  return k == 1 ? 1 : 0;
}

int icon_decision(int os) {
  if (os != addon::kOsKylin && os != addon::kOsKylinNew) return 0;
  const int k = getszsj54() == 1 || os == addon::kOsKylinNew ? 1 : 0;
  return getklyinsp1(k);
}

const char* icon_for(int decision) { return decision == 1 ? kKylinIconPath : kOwnIconName; }

}  // namespace fcitx4_addon
