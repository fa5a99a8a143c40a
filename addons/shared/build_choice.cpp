/*
 * Picks the build number to run and keeps the text record behind that choice. choose_build drives
 * it: getOSlx runs the system commands and sets the kernel number, getqvrunbz(1) looks for a
 * forced choice, and only without one do the system code or the data-dir record decide, before the
 * kernel rules adjust the result. setqvrunbz works the other way: after a state reply it writes
 * down the build the process reported.
 */
#include "addons/shared/build_choice.h"

#include <unistd.h>

#include <optional>

#include "addons/shared/addon_state.h"
#include "common/command_runner.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "common/keyvalue.h"
#include "common/launch.h"
#include "common/text_search.h"

namespace addon {

namespace {

// Output kept of each detection command.
constexpr std::size_t kCommandOutputMax = 580;
// Bytes of "qvrunbz.txt" the add-on reads.
constexpr std::size_t kRunRecordRead = 30;
// fcitx4 tells the newer Kylin by its release file: the output of "cat
// /etc/.kyinfo" must be longer than this and name the release.
constexpr std::size_t kKyinfoMin = 20;
constexpr char kNewKylinRelease[] = "2503";

std::string command_output(const char* command) {
  const std::optional<std::string> output = run_command(command);
  if (!output) return {};
  return output->substr(0, kCommandOutputMax);
}

void write_default_user_record() {
  const std::string record = default_run_record();
  if (!lmwsjwj0(kRunFileName, record.data(), record.size(), 1)) {
    log_error("cannot write the default qvrunbz.txt");
  }
}

}  // namespace

std::string default_run_record() { return run_record(0, fcitx_generation); }

int os_code(std::string_view lsb_output, std::optional<std::string_view> fcitx4_kyinfo) {
  // A failed command arrives here as empty text and ends as kOsOther.
  if (lsb_output.size() <= 9) return kOsOther;
  const std::string text(lsb_output);
  const char* lsb = text.c_str();
  if (isintext(lsb, "kylin")) {
    if (isintext(lsb, "v11")) return kOsKylinNew;
    if (isintext(lsb, "sp1")) {
      if (!fcitx4_kyinfo) return kOsKylinNew;
      const bool release_2503 =
          fcitx4_kyinfo->size() > kKyinfoMin && fcitx4_kyinfo->find(kNewKylinRelease) != std::string_view::npos;
      return release_2503 ? kOsKylinNew : kOsKylin;
    }
    return kOsKylin;
  }
  if (isintext(lsb, "UnionTech OS") || isintext(lsb, "Uos")) return kOsUos;
  if (isintext(lsb, "deepin")) return kOsDeepin;
  return kOsOther;
}

int getOSlx() {
  nhbb0 = kernel_major(command_output("uname -r"));
  const std::string lsb = command_output("lsb_release -a");
  if (serves_fcitx4()) return os_code(lsb, command_output("cat /etc/.kyinfo"));
  return os_code(lsb);
}

int getqvrunbz0(const std::string& path) {
  fcitxbz = fcitx_generation;
  char bytes[kRunRecordRead];
  LmFile file = lmopen0(path, 1);
  if (!file.ok()) return 0;
  // The default record is 25 bytes long, so it fits in the 30 read; the buffer has no terminator,
  // hence the view built from the count.
  const std::size_t n = lmread(file, bytes, sizeof bytes);
  const std::string_view record(bytes, n);

  char marker[6];
  getlmstr(bytes, n, "QVVER=", marker, 5, '&');
  if (std::string_view(marker) != kRunRecordFormat) return kInvalidRunRecord;
  return record_qvrk(record);
}

int getqvrunbz(int mode) {
  const std::string user_copy = user_path(kRunFileName);
  int value = 0;
  if (file_exist(user_copy)) {
    value = getqvrunbz0(user_copy);
    if (value == kInvalidRunRecord) {
      const std::string icon_decision = user_path(kIconDecisionFile);
      if (file_exist(icon_decision)) ::unlink(icon_decision.c_str());
      ::unlink(user_copy.c_str());
      write_default_user_record();
      value = 0;
    } else if (mode == 1 && value >= 1 && value <= 4) {
      // This is the raw "QVRK=" value, not a build; choose_build converts it with build_for_qvrk.
      return value;
    } else {
      value = 0;
    }
  } else {
    write_default_user_record();
  }
  if (mode == 1) return value;

  const int stored = build_for_qvrk(getqvrunbz0(data_path(kRunFileName)));
  return stored == kNoBuildChoice ? 0 : stored;
}

void setqvrunbz() {
  // lmDoInput asks for the state on each key press, so this runs that often; the comparison with
  // runbz keeps the file from being rewritten every time.
  if (runbz0 < 1 || runbz0 > 5 || runbz0 == runbz) return;
  const std::string record = run_record(qvrk_for_build(runbz0), fcitx_generation);
  if (!lmwsjwj0(kRunFileName, record.data(), record.size(), 0)) {
    log_error("cannot record the running build in qvrunbz.txt");
  }
  runbz = runbz0;
}

int choose_build() {
  oslx = getOSlx();
  // A forced choice of builds 0 to 2 wins; the user's "QVRK=4" is ignored.
  const int forced = build_for_qvrk(getqvrunbz(1));
  if (forced >= 0 && forced <= 2) {
    runbz = forced;
    return runbz;
  }
  // Codes 1 to 3 give builds 0 to 2; other codes take the data-dir record. The order of the next
  // rules matters: Kylin starts at 1, which stays 1 on kernel 4, goes to 2 and then 0 on kernel 5,
  // and ends at 2 on kernel 6. Were the last rule earlier, that 2 would be reset to 0.
  runbz = (oslx >= 1 && oslx <= 3) ? oslx - 1 : getqvrunbz(0);
  if (nhbb0 == 5 && runbz == 1) runbz = 2;
  if (runbz == 2) runbz = 0;
  if (nhbb0 > 5) runbz = 2;
  return runbz;
}

}  // namespace addon
