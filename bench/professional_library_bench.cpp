// The professional phrase library's import of a large phrase file: the
// extra memory it takes (the process's peak resident size during the
// import above its size before) and its time. The input is mostly plain
// text with a phrase every few KiB, written to a temporary HOME; its size
// is 256 MiB, or PROFLIB_BENCH_MIB MiB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/dirs.h"
#include "common/encoding.h"
#include "datamgr/state.h"
#include "datamgr/task_worker.h"
#include "datamgr/tasks/pinyin_lookup.h"
#include "datamgr/tasks/professional_library.h"

namespace {

// Resident kilobytes of this process: "VmRSS" now, "VmHWM" its peak.
long status_kib(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

// Lets the peak start again from the current resident size.
void reset_peak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

std::size_t input_mib() {
  const char* v = std::getenv("PROFLIB_BENCH_MIB");
  const long mib = v ? std::atol(v) : 256;
  return mib > 0 ? static_cast<std::size_t>(mib) : 256;
}

// Plain text with a four-character phrase every 4 KiB, written in blocks.
void write_input(const std::string& path, std::size_t bytes) {
  const std::string filler(4090, 'x');
  std::ofstream out(path, std::ios::binary);
  std::string block;
  // Whole blocks only, so the file stays within the import's size limit.
  for (std::size_t written = 0, k = 0; written + filler.size() + 7 <= bytes; ++k) {
    block = filler;
    block += static_cast<char>(0xB0 + k % 39);
    block += static_cast<char>(0xA1 + k / 39 % 94);
    block += "\xB9\xA4\xB3\xCC";  // ...工程
    block += '\n';
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    written += block.size();
  }
}

void BM_ProfessionalLibraryImport(benchmark::State& state) {
  const std::filesystem::path home = std::filesystem::temp_directory_path() / ("proflib-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv(kInstallDirEnv, BENCH_INSTALL_DIR, 1);
  getlmwbdir();
  datamgr::czsize0 = 4 * 1048576;
  datamgr::PinyinWork pinyin;
  if (!datamgr::LoadPYFile(pinyin)) {
    state.SkipWithError("no generated Pinyin dictionary");
    return;
  }
  const std::string input = (home / "terms.txt").string();
  const std::size_t bytes = input_mib() << 20;
  write_input(input, bytes);
  datamgr::QuietContext context;
  long extra_kib = 0;
  int added = 0;
  for (auto _ : state) {
    const long before = status_kib("VmRSS");
    reset_peak();
    std::string error;
    added = datamgr::addYWZFC(pinyin, input, context, error).addczs;
    extra_kib = status_kib("VmHWM") - before;
  }
  state.counters["input_MiB"] = static_cast<double>(bytes >> 20);
  state.counters["peak_extra_MiB"] = static_cast<double>(extra_kib) / 1024.0;
  state.counters["phrases_added"] = added;
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_ProfessionalLibraryImport)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
