/*
 * Decides which build of the process to start and records the one that ran. choose_build detects
 * the system and the kernel through shell commands, but a choice in the user's run record goes
 * first; the record in the data dir counts only when the system code yields no build. setqvrunbz
 * writes down the build the running process reported, so that a later choose_build can take it as
 * the user's choice.
 */
#include "addons/fcitx5/build_choice.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <optional>

#include "addons/fcitx5/addon_state.h"
#include "common/command_runner.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "common/keyvalue.h"
#include "common/launch.h"

namespace addon {

namespace {

// Output kept of each detection command.
constexpr std::size_t kCommandOutputMax = 580;
// Bytes of "qvrunbz.txt" the add-on reads.
constexpr std::size_t kRunRecordRead = 30;
constexpr char kFormatMarker[] = "2312";

std::string command_output(const char* command) {
  const std::optional<std::string> output = run_command(command);
  if (!output) return {};
  return output->substr(0, kCommandOutputMax);
}

bool contains_nocase(std::string_view text, std::string_view word) {
  if (word.empty() || text.size() < word.size()) return word.empty();
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < word.size() &&
           std::tolower(static_cast<unsigned char>(text[i + k])) ==
               std::tolower(static_cast<unsigned char>(word[k]))) {
      ++k;
    }
    if (k == word.size()) return true;
  }
  return false;
}

// Leading decimal number of a text; 0 when there is none, capped so that a
// long run of digits cannot overflow.
int leading_number(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    if (value < 100000) value = value * 10 + (c - '0');
  }
  return value;
}

// fcitx4 tells the newer Kylin by its release file: the output of "cat
// /etc/.kyinfo" must be longer than this and name the release.
constexpr std::size_t kKyinfoMin = 20;
constexpr char kNewKylinRelease[] = "2503";

std::string run_record(int qvrk) {
  char record[40];
  // With one-digit numbers the text is 25 bytes, as in "QVRK=3&FCITX=5&QVVER=2312". It has to fit
  // this buffer, because n becomes the string's length, and also kRunRecordRead, or the marker at
  // the end is cut off on reading.
  const int n = std::snprintf(record, sizeof record, "QVRK=%d&FCITX=%d&QVVER=%s", qvrk, fcitx_generation,
                              kFormatMarker);
  return std::string(record, static_cast<std::size_t>(n));
}

void write_default_user_record() {
  const std::string record = default_run_record();
  if (!lmwsjwj0(kRunFileName, record.data(), record.size(), 1)) {
    log_error("cannot write the default qvrunbz.txt");
  }
}

}  // namespace

std::string default_run_record() { return run_record(0); }

int kernel_major(std::string_view uname_output) {
  if (uname_output.size() <= 5) return 0;
  return leading_number(uname_output);
}

int os_code(std::string_view lsb_output, std::optional<std::string_view> fcitx4_kyinfo) {
  if (lsb_output.size() <= 9) return kOsOther;
  if (contains_nocase(lsb_output, "kylin")) {
    if (contains_nocase(lsb_output, "v11")) return kOsKylinNew;
    if (contains_nocase(lsb_output, "sp1")) {
      if (!fcitx4_kyinfo) return kOsKylinNew;
      const bool release_2503 =
          fcitx4_kyinfo->size() > kKyinfoMin && fcitx4_kyinfo->find(kNewKylinRelease) != std::string_view::npos;
      return release_2503 ? kOsKylinNew : kOsKylin;
    }
    return kOsKylin;
  }
  if (contains_nocase(lsb_output, "UnionTech OS") || contains_nocase(lsb_output, "Uos")) return kOsUos;
  if (contains_nocase(lsb_output, "deepin")) return kOsDeepin;
  return kOsOther;
}

int getOSlx() {
  nhbb0 = kernel_major(command_output("uname -r"));
  const std::string lsb = command_output("lsb_release -a");
  // Even empty output is a present value here, so an SP1 system without this file gets kOsKylin,
  // while the call without the argument gives kOsKylinNew.
  if (serves_fcitx4()) return os_code(lsb, command_output("cat /etc/.kyinfo"));
  return os_code(lsb);
}

int getqvrunbz0(const std::string& path) {
  fcitxbz = fcitx_generation;
  char bytes[kRunRecordRead];
  LmFile file = lmopen0(path, 1);
  // A file that cannot be opened reads as "no choice", not as an invalid record, so getqvrunbz
  // leaves it in place.
  if (!file.ok()) return 0;
  const std::size_t n = lmread(file, bytes, sizeof bytes);
  const std::string_view record(bytes, n);

  char marker[6];
  getlmstr(bytes, n, "QVVER=", marker, 5, '&');
  if (std::string_view(marker) != kFormatMarker) return kInvalidRunRecord;
  if (n > 5 && record.substr(0, 5) == "QVRK=") return leading_number(record.substr(5));
  return 0;
}

int getqvrunbz(int mode) {
  const std::string user_copy = user_path(kRunFileName);
  int value = 0;
  if (file_exist(user_copy)) {
    value = getqvrunbz0(user_copy);
    if (value == kInvalidRunRecord) {
      // An invalid run record takes the icon decision with it: both files are removed before the
      // default record is written.
      const std::string icon_decision = user_path(kIconDecisionFile);
      if (file_exist(icon_decision)) ::unlink(icon_decision.c_str());
      ::unlink(user_copy.c_str());
      write_default_user_record();
      value = 0;
    } else if (mode == 1 && value >= 1 && value <= 4) {
      return value;
    } else {
      value = 0;
    }
  } else {
    write_default_user_record();
  }
  if (mode == 1) return value;

  // Mode 0 has used the user copy only to repair or create it. The answer comes from the data dir,
  // where 1 to 5 stand for builds 0 to 4.
  const int stored = getqvrunbz0(data_path(kRunFileName));
  return stored >= 1 && stored <= 5 ? stored - 1 : 0;
}

void setqvrunbz() {
  if (runbz0 < 1 || runbz0 > 5 || runbz0 == runbz) return;
  // Stored as build + 1, the encoding both readers of the add-on decode
  // (0 stays "no choice").
  const std::string record = run_record(runbz0 + 1);
  if (!lmwsjwj0(kRunFileName, record.data(), record.size(), 0)) {
    log_error("cannot record the running build in qvrunbz.txt");
  }
  // Set even when the write failed, so the same reported build is not written again at the next
  // call.
  runbz = runbz0;
}

int choose_build() {
  oslx = getOSlx();
  const int forced = getqvrunbz(1);
  // A user choice skips the kernel rules below: a stored 3 gives build 2 on any kernel.
  if (forced >= 1 && forced <= 3) {
    runbz = forced - 1;
    return runbz;
  }
  runbz = (oslx >= 1 && oslx <= 3) ? oslx - 1 : getqvrunbz(0);
  // The order of these rules matters. On kernel 5, build 1 becomes 2 and then 0. Above 5 the last
  // rule sets 2 whatever came before; placed earlier, it would be turned into 0.
  if (nhbb0 == 5 && runbz == 1) runbz = 2;
  if (runbz == 2) runbz = 0;
  if (nhbb0 > 5) runbz = 2;
  return runbz;
}

}  // namespace addon
