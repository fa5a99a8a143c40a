#include "common/snapshots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/clock.h"
#include "common/datablock_layout.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"

int fzglcz = 0;

namespace {

// Snapshot names: "cwbyj" + store (1, 2) + age (1 today, 2 yesterday,
// 3 the day before) + ".zvd".
std::string snapshot_name(int store, int age) {
  return "cwbyj" + std::to_string(store) + std::to_string(age) + ".zvd";
}
std::string store_name(int store) { return store == 1 ? kSentenceStore1 : kSentenceStore2; }

// One copy of the plans below; age 0 stands for the store itself.
struct Copy {
  int from_age;
  int to_age;
};

std::string path_of(int store, int age) {
  return data_path(age == 0 ? store_name(store) : snapshot_name(store, age));
}

bool copy_in_data_dir(int store, Copy copy) {
  return lmcopy(path_of(store, copy.from_age), path_of(store, copy.to_age)) == 0;
}

// A copy the user asked for. A snapshot that is missing means nothing was
// remembered before its day (the first days of use), so everything the
// target holds was remembered since then and goes: the target is emptied.
bool restore_in_data_dir(int store, Copy copy) {
  const std::string from = path_of(store, copy.from_age);
  const std::string to = path_of(store, copy.to_age);
  if (from.empty() || to.empty()) return false;
  if (file_exist(from)) return CopyFileA(from, to) == 1;
  return wfile(to, "", 0);
}

// Days since the epoch of a local calendar date.
std::int64_t day_number(int year, int month, int day) {
  // Days from civil (proleptic Gregorian), with March as the first month.
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

std::int64_t day_number(const LocalDate& date) { return day_number(date.year, date.month, date.day); }

bool local_day_of(std::time_t time, std::int64_t& day) {
  std::tm local{};
  if (!localtime_r(&time, &local)) return false;
  day = day_number(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return true;
}

// Dates the store to the start of today, so the rotation runs once a day
// even when nothing is saved in between.
void mark_store_rotated(const std::string& path) {
  const LocalDate date = today();
  std::tm start{};
  start.tm_year = date.year - 1900;
  start.tm_mon = date.month - 1;
  start.tm_mday = date.day;
  start.tm_isdst = -1;
  const std::time_t when = std::mktime(&start);
  if (when == static_cast<std::time_t>(-1)) return;
  const timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
    log_error("initczwj: cannot date " + path + ": " + std::strerror(errno));
}

// The copies that move the snapshots on by `days`, per store, in order.
// A snapshot holds the store as it was at the start of its day. The store
// did not change on the days it was not used, so the start of every day
// after its last change is the store itself: after two days yesterday's
// snapshot is the store, and only the day before yesterday (the day of the
// last change) takes the former start of that day. Taking that older copy
// for yesterday too would make "since yesterday" remove what was remembered
// before it.
std::vector<Copy> rotation_plan(std::int64_t days) {
  if (days == 1) return {{2, 3}, {1, 2}, {0, 1}};
  if (days == 2) return {{1, 3}, {0, 2}, {0, 1}};
  return {{0, 1}, {0, 2}, {0, 3}};
}

// Restoring the snapshot of `age`: it goes to the store and to every
// younger snapshot.
std::vector<Copy> restore_plan(int age) {
  std::vector<Copy> plan{{age, 0}};
  for (int younger = 1; younger < age; ++younger) plan.push_back({age, younger});
  return plan;
}

char* sentence_memory(char* data) {
  if (!data || lmmem0.sentmem_off < kHeaderSize || lmmem0.sentmem_len < kSentenceMemorySize) return nullptr;
  return data + lmmem0.sentmem_off;
}

// The memory with its guard bytes, as the loader leaves it.
void set_memory_guards(char* memory) {
  memory[-2] = 'Y';
  memory[kSentenceMemorySize - 1] = 'Y';
}

void load_restored_memory(char* memory) {
  std::memset(memory, 0, kSentenceMemorySize);
  lmreadwj(kSentenceStore1, memory, kSentenceMemorySize, kDataOnly);
  set_memory_guards(memory);
}

void delete_store(int store) {
  const std::string path = data_path(store_name(store));
  if (!path.empty() && ::unlink(path.c_str()) != 0 && errno != ENOENT)
    log_error("setfzgl_20: cannot delete " + path + ": " + std::strerror(errno));
}

}  // namespace

int lmcopy(const std::string& source, const std::string& destination) {
  if (source.empty() || destination.empty()) return -1;
  if (!file_exist(source)) {
    log_error("sentence snapshots: " + source + " is missing; " + destination + " is kept");
    return -1;
  }
  return CopyFileA(source, destination) ? 0 : -1;
}

void initczwj() {
  const std::string store = data_path(kSentenceStore1);
  struct stat st {};
  if (store.empty() || ::stat(store.c_str(), &st) != 0) {
    log_error("initczwj: no date for " + store + "; the snapshots stay as they are");
    return;
  }
  std::int64_t store_day = 0;
  if (!local_day_of(st.st_mtime, store_day)) return;
  const std::int64_t days = day_number(today()) - store_day;
  if (days == 0) return;
  for (int s : {1, 2})
    for (Copy copy : rotation_plan(days)) copy_in_data_dir(s, copy);
  mark_store_rotated(store);
}

void setfzgl_20(char* data) {
  const int choice = fzglcz;
  char* memory = sentence_memory(data);
  if (choice == 4) {
    delete_store(1);
    delete_store(2);
    if (memory) {
      std::memset(memory, 0, kSentenceMemorySize);
      set_memory_guards(memory);
    }
    return;
  }
  if (choice < 1 || choice > 3) return;
  for (int s : {1, 2}) {
    bool store_restored = false;
    for (Copy copy : restore_plan(choice)) {
      const bool copied = restore_in_data_dir(s, copy);
      if (copy.to_age == 0) store_restored = copied;
    }
    if (s == 1 && store_restored && memory) load_restored_memory(memory);
  }
}
