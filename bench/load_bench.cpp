// Start-up load: the whole generated data of the build tree into the data
// block, in Wubi and in Pinyin mode.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/common.h"

namespace {

void prepare_home() {
  static const std::string home = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "divovazedu-bench-home").string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
  }();
  ::setenv("HOME", home.c_str(), 1);
  if (!std::getenv(kInstallDirEnv)) ::setenv(kInstallDirEnv, BENCH_INSTALL_DIR, 1);
  getlmwbdir();
}

void BM_StartupLoad(benchmark::State& state) {
  prepare_home();
  if (!file_exist(install_path("cwb.ov1"))) {
    state.SkipWithError("no generated data");
    return;
  }
  for (auto _ : state) {
    std::memset(&szsj1, 0, sizeof szsj1);
    loadszsjFile();
    szsj1.pinyin_mode = static_cast<std::uint8_t>(state.range(0));
    benchmark::DoNotOptimize(lmloadwj());
  }
}
BENCHMARK(BM_StartupLoad)->Arg(0)->Arg(1)->ArgNames({"pinyin"})->Unit(benchmark::kMillisecond);

}  // namespace
