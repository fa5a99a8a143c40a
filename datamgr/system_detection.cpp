/*
 * Gathers facts about the system from command output, a cached file, the run record and the
 * executable's own path. The functions that take a string_view only parse, while the others do the
 * reading and most of them store into shared variables. main_window_title formats linuxos0, sysnh0
 * and fcitxbz as they stand, so getlinuxos, getOSlx and getrunbz must run before it.
 */
#include "datamgr/system_detection.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "common/build_number.h"
#include "common/cpu_marker.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "common/keyvalue.h"
#include "common/launch.h"
#include "common/text_search.h"
#include "datamgr/state.h"
#include "datamgr/utilities.h"

namespace datamgr {

namespace {

// Bytes of the distribution cache that are read, and the least that counts.
constexpr std::size_t kDistributionRead = 200;
constexpr std::size_t kMinDistributionText = 21;
// Bytes of "uname -r" output kept.
constexpr std::size_t kUnameOutputMax = 580;
// Longest executable path read.
constexpr std::size_t kExePathMax = 180;

}  // namespace

// The tests run in rising priority, each match overwriting the last: a text with both "Uos" and
// "kylin" ends as kOsKylin.
int distribution_of(std::string_view lsb_output) {
  if (lsb_output.size() < kMinDistributionText) return kOsOther;
  // A view need not end in a NUL, which the C-string search relies on, hence the copy.
  const std::string text(lsb_output);
  int kind = kOsOther;
  if (isintext(text.c_str(), "UnionTech OS")) kind = kOsUos;
  if (isintext(text.c_str(), "Uos")) kind = kOsUos;
  if (isintext(text.c_str(), "kylin")) kind = kOsKylin;
  return kind;
}

int getlinuxos() {
  linuxos = kOsOther;
  const std::string cache = data_path(kDistributionCache);
  // An existing cache is never refreshed here, so a changed system is noticed only once the file
  // is gone.
  if (!cache.empty() && !file_exist(cache)) getrunxx("lsb_release -a", cache.c_str());
  char text[kDistributionRead];
  const std::size_t n = lmreadwj(kDistributionCache, text, sizeof text, kDataOnly);
  linuxos = distribution_of(std::string_view(text, n));
  std::printf("linuxos--%d\r\n", linuxos);
  linuxos0 = linuxos + 4;
  return linuxos;
}

void getmrzh() {
  // The call also sets linuxos and linuxos0, even when Kylin returns early. The "::" below picks
  // the global function; without it this one would call itself forever.
  if (getlinuxos() == kOsKylin) return;
  ::getmrzh();
}

void getOSlx() { sysnh0 = kernel_major(getrunxx0("uname -r", kUnameOutputMax)); }

RunRecordFacts run_record_facts(std::string_view first_bytes) {
  RunRecordFacts facts;
  // A record too short to hold even a key leaves both facts at 0.
  if (first_bytes.size() < 6) return facts;
  const int build = build_for_qvrk(record_qvrk(first_bytes));
  facts.build = build == kNoBuildChoice ? 0 : build;
  char value[6];
  getlmstr(first_bytes.data(), first_bytes.size(), "FCITX=", value, 5, '&');
  facts.fcitx = std::atoi(value);
  return facts;
}

// A digit of 0 means the path gave none: digit 3 with record 2 gives 3, digit 0 with record 2
// gives 2.
int build_number(std::string_view exe_path, int record_build) {
  const int digit = build_digit_of(exe_path);
  return digit != 0 ? digit : record_build;
}

int getrunbz() {
  char bytes[kRunRecordRead];
  const std::size_t n = lmreadwj(kRunFileName, bytes, sizeof bytes, kUserOnly);
  const RunRecordFacts facts = run_record_facts(std::string_view(bytes, n));
  fcitxbz = facts.fcitx;
  // readlink writes no NUL; the extra zeroed byte keeps even a path of 180 bytes terminated for
  // printf.
  char path[kExePathMax + 1] = {};
  const ssize_t length = ::readlink("/proc/self/exe", path, kExePathMax);
  if (length <= 0) {
    std::printf("runbz=%d\r\n", facts.build);
    return facts.build;
  }
  const std::string_view exe(path, static_cast<std::size_t>(length));
  const int number = build_number(exe, facts.build);
  std::printf("runbz=%d--%s\r\n", build_digit_of(exe), path);
  return number;
}

std::string main_window_title() {
  char title[96];
  // With linuxos 1 (so linuxos0 5), sysnh0 5 and fcitxbz 4 the title ends in "_552-F4".
  std::snprintf(title, sizeof title, "智能霁峰数据管理2.402_%d%d%d-F%d", linuxos0, sysnh0, 2, fcitxbz);
  return title;
}

}  // namespace datamgr
