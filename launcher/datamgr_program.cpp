/*
 * Collects build numbers in order of preference and returns the path of the first whose data
 * manager passes an execute check. The asker's build comes from resolving its pid to an executable
 * path and comparing that with the install paths; the chosen one comes from a record in the user
 * dir. A lookup that fails adds no number, so the ascending scan of all builds remains as the
 * fallback.
 */
#include "launcher/datamgr_program.h"

#include <unistd.h>

#include <vector>

#include "common/build_number.h"
#include "common/dirs.h"
#include "common/fileio.h"

namespace launcher {

namespace {

// Bytes of "qvrunbz.txt" read: the record is about 27 bytes.
constexpr std::size_t kRunRecordRead = 30;
// Longest executable path looked at.
constexpr std::size_t kExePathMax = 4096;

std::string datamgr_of(int build) { return install_path("qvsrfsjgl" + std::to_string(build)); }

bool installed(const std::string& program) { return !program.empty() && ::access(program.c_str(), X_OK) == 0; }

std::string exe_of(pid_t pid) {
  std::vector<char> path(kExePathMax + 1);
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  // readlink writes no terminator, so the string is built from the returned length; a failure,
  // such as a process that has ended, gives an empty path.
  const ssize_t n = ::readlink(link.c_str(), path.data(), kExePathMax);
  return n > 0 ? std::string(path.data(), static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

std::optional<int> asker_build(const std::string& exe_path) {
  for (int build = 0; build < kBuildCount; ++build) {
    const std::string process = install_path("qvsrfz" + std::to_string(build));
    // Without the emptiness test, an unresolved install path would equal the empty path of an
    // unreadable process and pass for build 0.
    if (!process.empty() && exe_path == process) return build;
  }
  return std::nullopt;
}

std::optional<int> chosen_build() {
  char record[kRunRecordRead] = {};
  const std::size_t n = lmreadwj(kRunFileName, record, sizeof record, kUserOnly);
  const int build = build_for_qvrk(record_qvrk(std::string_view(record, n)));
  if (build == kNoBuildChoice) return std::nullopt;
  return build;
}

std::string datamgr_program(pid_t asker) {
  // The builds are made for different system generations: the asker's own
  // build is the one known to run here.
  std::vector<int> builds;
  if (const auto own = asker_build(exe_of(asker))) builds.push_back(*own);
  if (const auto chosen = chosen_build()) builds.push_back(*chosen);
  for (int build = 0; build < kBuildCount; ++build) builds.push_back(build);
  // Repeats are harmless: own build 2 and chosen build 2 give 2, 2, 0, 1, 2 and so on, costing
  // only another access check.
  for (int build : builds) {
    const std::string program = datamgr_of(build);
    if (installed(program)) return program;
  }
  return {};
}

}  // namespace launcher
