// What the data manager learns about the system at start-up: the
// distribution, the kernel's major version, the fcitx generation and its own
// build number. The distribution command runs once per user: its output is
// kept in "linuxos.txt" in the data dir.
#pragma once

#include <string>
#include <string_view>

namespace datamgr {

// Distribution kinds (`linuxos`).
enum Distribution : int { kOsOther = 0, kOsKylin = 1, kOsUos = 2 };

inline constexpr char kDistributionCache[] = "linuxos.txt";

// The distribution from the cached "lsb_release -a" output: other when it
// holds 20 bytes or less; else "kylin" gives Kylin and wins over
// "UnionTech OS" and "Uos" (UOS); letters compared without case.
int distribution_of(std::string_view lsb_output);

// Sets linuxos and linuxos0 from the cache (written first when missing) and
// returns linuxos.
int getlinuxos();
// getlinuxos, then on systems other than Kylin the CPU-model marker.
void getmrzh();
// Sets sysnh0 from "uname -r".
void getOSlx();

// The facts of the first 20 bytes of the user dir's "qvrunbz.txt": the
// build its "QVRK=" value stands for (0 when none) and the "FCITX=" field.
struct RunRecordFacts {
  int build = 0;
  int fcitx = 0;
};
RunRecordFacts run_record_facts(std::string_view first_bytes);
inline constexpr std::size_t kRunRecordRead = 20;

// The build number from the executable's path (its last digit, 1 .. 5) or,
// when that gives none, the record's build.
int build_number(std::string_view exe_path, int record_build);

// Sets fcitxbz from "qvrunbz.txt" and returns this program's build number.
int getrunbz();

// "智能霁峰数据管理2.402_%d%d%d-F%d" with linuxos0, sysnh0, 2 and fcitxbz.
std::string main_window_title();

}  // namespace datamgr
