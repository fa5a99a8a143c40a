// The copies of a data file that are kept beside it instead of being
// deleted: what a folded backup replaced ("<name>.replaced", then
// ".replaced1", ...), backups the load refused (".stale", ".short") and
// damaged files (".damaged").
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kReplacedSuffix[] = ".replaced";
inline constexpr char kStaleSuffix[] = ".stale";
inline constexpr char kShortSuffix[] = ".short";
inline constexpr char kDamagedSuffix[] = ".damaged";

struct KeptCopy {
  std::string path;
  long number = 0;  // 0 for "<name><suffix>", else the number after it
  timespec modified{};
};

// "<path><suffix>" for 0, else "<path><suffix><number>".
std::string kept_copy_path(const std::string& path, std::string_view suffix, long number);

// The regular files beside `path` named "<its name><suffix>" with an
// optional number, oldest first (by time of change, then by number).
std::vector<KeptCopy> kept_copies(const std::string& path, std::string_view suffix);

// Deletes every copy kept of `path` under any of the suffixes above;
// returns how many went.
int remove_kept_copies(const std::string& path);
