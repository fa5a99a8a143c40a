/*
 * Converts between build numbers, their record text and the digits found in paths and version
 * strings; input that does not fit gives 0 or kNoBuildChoice.
 */
#include "common/build_number.h"

int qvrk_for_build(int build) { return (build >= 0 && build < kBuildCount) ? build + 1 : 0; }

int build_for_qvrk(int qvrk) { return (qvrk >= 1 && qvrk <= kBuildCount) ? qvrk - 1 : kNoBuildChoice; }

int record_qvrk(std::string_view record) {
  constexpr std::string_view kField = "QVRK=";
  if (record.size() <= kField.size() || record.substr(0, kField.size()) != kField) return 0;
  // Parsing ends at the first non-digit, so "QVRK=3&FCITX=5" gives 3, which build_for_qvrk turns
  // into build 2.
  return leading_number(record.substr(kField.size()));
}

std::string run_record(int qvrk, int fcitx_generation) {
  return "QVRK=" + std::to_string(qvrk) + "&FCITX=" + std::to_string(fcitx_generation) + "&QVVER=" +
         kRunRecordFormat;
}

int build_digit_of(std::string_view exe_path) {
  if (exe_path.empty()) return 0;
  const char last = exe_path.back();
  return (last >= '1' && last <= '5') ? last - '0' : 0;
}

int kernel_major(std::string_view uname_output) {
  if (uname_output.size() <= 5) return 0;
  return leading_number(uname_output);
}

int leading_number(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Once value has six digits, further ones are passed over: "12345678" gives 123456.
    if (value < 100000) value = value * 10 + (c - '0');
  }
  return value;
}
